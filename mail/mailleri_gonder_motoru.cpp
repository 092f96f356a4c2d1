#include "mail/mailleri_gonder_motoru.h"

#include <atomic>
#include <exception>
#include <optional>
#include <vector>

#include "common/clock.h"
#include "mail/background_run.h"
#include "mail/delivery_log.h"
#include "mail/mail_error.h"
#include "mail/mailing_plan.h"
#include "store/date_time.h"

namespace orvelin::mail {
namespace {

// An error text made to follow "... için": its first letter in lower case, Turkish letters too.
std::string lower_first(const std::string& text) {
    static const std::pair<const char*, const char*> turkish[] = {
        {"Ç", "ç"}, {"Ğ", "ğ"}, {"İ", "i"}, {"I", "ı"}, {"Ö", "ö"}, {"Ş", "ş"}, {"Ü", "ü"}};
    for (const auto& [upper, lower] : turkish) {
        const std::string u = upper;
        if (text.compare(0, u.size(), u) == 0) return lower + text.substr(u.size());
    }
    std::string out = text;
    if (!out.empty() && out[0] >= 'A' && out[0] <= 'Z') out[0] = static_cast<char>(out[0] + 32);
    return out;
}

std::string count_text(int sent, std::size_t total) {
    return std::to_string(sent) + " / " + std::to_string(total) + " karne gönderildi.";
}

// The mails of the plan that have not gone to their parents before, and how many have.
std::size_t leave_out_sent(MailingPlan& plan, const DeliveryLog& log) {
    std::vector<PlannedMail> rest;
    for (auto& m : plan.mails)
        if (!log.holds(m.to, m.card_file, m.sha256)) rest.push_back(std::move(m));
    const std::size_t sent = plan.mails.size() - rest.size();
    plan.mails = std::move(rest);
    return sent;
}

// The questions before connecting; false when the teacher chose not to send.
bool teacher_agrees(Window& w, MailingPlan& plan, const DeliveryLog& log) {
    std::size_t already = 0;
    for (const auto& m : plan.mails) already += log.holds(m.to, m.card_file, m.sha256) ? 1 : 0;
    std::size_t left_out = 0;
    if (already > 0) {
        const std::size_t rest = plan.mails.size() - already;
        const std::string sent_text =
            "Bu karneler " + std::to_string(already) + " veliye zaten gönderildi.";
        if (rest > 0) {
            const int choice = w.ask_choice(
                "Daha Önce Gönderilenler",
                sent_text + " Yalnızca kalan " + std::to_string(rest) + " veliye mi gönderilsin?",
                {"Kalanlara Gönder", "Hepsine Gönder", "Vazgeç"}, 0);
            if (choice != 0 && choice != 1) return false;
            if (choice == 0) left_out = leave_out_sent(plan, log);
        } else {
            const int choice = w.ask_choice("Daha Önce Gönderilenler",
                                            sent_text + " Hepsine yeniden gönderilsin mi?",
                                            {"Hepsine Gönder", "Vazgeç"}, 0);
            if (choice != 0) return false;
        }
    }
    return w.ask_choice("Gönderim Özeti", summary_text(plan, left_out), {"Gönder", "Vazgeç"}, 0) ==
           0;
}

struct Run {
    const std::string& gonderen;
    const std::string& sifre;
    const MailingPlan& plan;
    DeliveryLog& log;
    std::atomic<int> sent{0};
};

// The text when the delivery log could not take the line of a message that went to `where`.
std::string log_failure(int sent, std::size_t total, const std::string& where,
                        const std::exception& e) {
    // Without its line a second press would mail this parent again: stop here.
    return count_text(sent, total) + " " + where +
           " velisine gönderildi, ama gönderim kaydı yazılamadığı için gönderim durduruldu: " +
           e.what();
}

// The connection and the messages, on the worker thread. Returns the failure text, or "".
// A line of the log reaches the disk while the next message goes; a failed flush stops the
// mailing at the next line, or at the end.
std::string send_plan(Run& run, const SessionOpener& open, const JobContext& job) {
    std::unique_ptr<SmtpSession> session = open(run.gonderen, run.sifre);
    if (!session) throw MailError("Posta sunucusuna bağlanılamadı.");
    const std::size_t total = run.plan.mails.size();
    std::string logged;  // where the last logged message went
    // Before a failure of its own is told, the last line's flush must have worked.
    const auto flushed_or_failure = [&]() -> std::optional<std::string> {
        try {
            run.log.wait_for_disk();
        } catch (const std::exception& e) {
            return log_failure(run.sent, total, logged, e);
        }
        return std::nullopt;
    };
    for (const PlannedMail& m : run.plan.mails) {
        const std::string where = m.name + " (" + m.to + ")";
        if (job.stop)
            return flushed_or_failure().value_or(count_text(run.sent, total) +
                                                 " Program kapatıldığı için gönderim durduruldu; " +
                                                 where + " ve sonrakilere gönderilmedi.");
        int code = 0;
        try {
            code = session->send(run.gonderen, m.to, m.message);
        } catch (const std::exception& e) {
            // A failure drops the session without QUIT.
            return flushed_or_failure().value_or(count_text(run.sent, total) + " " + where +
                                                 " için " + lower_first(e.what()));
        }
        ++run.sent;
        try {
            run.log.append({store::format_date_time(orvelin::now(), "%Y-%m-%d %H:%M:%S"), m.name,
                            m.to, m.card_file, m.sha256, code});
        } catch (const std::exception& e) {
            return log_failure(run.sent, total, where, e);
        }
        logged = where;
        job.report(run.sent);
    }
    if (auto failure = flushed_or_failure()) return *failure;
    session->quit();
    return {};
}

// Returns the failure text, "" when every message went, or nothing when the teacher chose not
// to send.
std::optional<std::string> send_all(Window& w, const SessionOpener& open) {
    const std::string gonderen = w.gmail_text();
    const std::string sifre = w.sifre_text();
    check_sender(gonderen);
    MailingPlan plan = plan_mailing(gonderen);
    DeliveryLog log = DeliveryLog::load(delivery_log_path);
    if (!teacher_agrees(w, plan, log)) return std::nullopt;  // nothing sent, no further box

    Run run{gonderen, sifre, plan, log};
    const int total = static_cast<int>(plan.mails.size());
    std::string failure;
    w.mailing_started(total);
    try {
        run_beside_event_loop([&](const JobContext& job) { failure = send_plan(run, open, job); },
                              [&](int sent) { w.mailing_progress(sent, total); });
    } catch (...) {
        w.mailing_ended();
        throw;
    }
    w.mailing_ended();
    return failure;
}

}  // namespace

void mailleri_gonder_motoru(Window& w, const SessionOpener& open) {
    std::string failure;
    try {
        const std::optional<std::string> outcome = send_all(w, open);
        if (!outcome) return;
        failure = *outcome;
    } catch (const std::exception& e) {
        failure = e.what();
        if (failure.empty()) failure = "Beklenmeyen hata";
    } catch (...) {
        failure = "Beklenmeyen hata";
    }
    if (failure.empty())
        w.show_info("Bitti", "Tüm profesyonel karneler velilere uçuruldu!");
    else
        w.show_error("Hata", failure);
}

void mailleri_gonder_motoru(Window& w, const Settings& settings) {
    SmtpOptions options;
    options.host = settings.smtp_host;
    if (settings.smtp_port > 0) options.port = settings.smtp_port;
    options.extra_ca_file = settings.extra_ca_file;
    if (settings.network_timeout_ms > 0) options.timeout_ms = settings.network_timeout_ms;
    mailleri_gonder_motoru(w, [&options](const std::string& user, const std::string& password) {
        return open_smtp_session(options, user, password);
    });
}

}  // namespace orvelin::mail
