// BM_mail_batch: the mailing command for a class of 30 students, each with a real two-page card,
// over one STARTTLS + AUTH connection to the local test server (aiosmtpd, which saves every
// message). The figure runs from the press to the closing box: the workbook read, the login,
// 30 messages built and sent, QUIT.
//
// The smtplib peer (bench-peers/mail_batch.py, the same 30 cards over one connection) runs once
// against the same server in the same process run. Counters: ours_ms and peer_ms (wall time of
// one batch), x_faster (peer / ours), and cpu_ms, the CPU time of this process for one batch,
// which is our client's own work since the server runs in another process. The figure includes
// the summary (answered "Gönder" at once), the worker thread and the delivery log.
//
// BM_delivery_log_append: what the delivery log adds to one message: a line appended to a log
// that already holds one class's first run (30 lines) or several years of runs (1000 lines).
// The line's flush to the disk runs beside the next message: the second argument is the time
// that message's exchange with the server takes (left out of the figure; 10 ms, half of what
// one message takes against the local test server), 0 for lines with nothing between them,
// where every append waits for the flush of the line before. The time column is the wall time
// an append adds, the wait for that flush included; the CPU column is this thread's work and
// cpu_all_ms the whole process's (the flushing thread too).
// ORVELIN_BENCH_PEERS names the peer folder (default: ../shared/bench-peers beside the repo).

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "bench/peers.h"
#include "mail/delivery_log.h"
#include "mail/mailleri_gonder_motoru.h"
#include "mail/tests/smtp_server_fixture.h"
#include "reports/card_pages.h"
#include "reports/run_fonts.h"
#include "store/card_file_name.h"
#include "store/date_time.h"
#include "store/paths.h"
#include "store/template.h"
#include "store/workbook.h"
#include "tests/support/fake_window.h"

namespace fs = std::filesystem;
using orvelin::mail::test_support::SmtpTestServer;

namespace {

// A working folder with the workbook (30 listed students with parent mails, 600 records) and
// the 30 cards the analysis run would have left. Made once per process and removed at exit.
struct MailClass {
    fs::path dir;
    MailClass() {
        std::string pattern = (fs::temp_directory_path() / "orvelin-mail-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
        dir = pattern;
        const fs::path old_cwd = fs::current_path();
        fs::current_path(dir);
        fs::create_directories(orvelin::store::karne_klasoru);
        {
            std::ofstream out(orvelin::store::file_path, std::ios::binary);
            out << orvelin::store::build_template("1234");
        }
        auto wb = orvelin::store::Workbook::load(orvelin::store::file_path);
        auto veriler = wb.sheet("veriler");
        auto liste = wb.sheet("ogrenci_listesi");
        const char* first[] = {"Ayşe", "Mehmet", "Zeynep",  "Can", "Elif",
                               "Ömer", "Şule",   "İbrahim", "Gül", "Çağrı"};
        const char* last[] = {"Yılmaz", "Kaya", "Demir"};
        std::vector<std::string> names;
        for (int i = 0; i < 30; ++i) {
            names.push_back(std::string(first[i % 10]) + " " + last[i / 10]);
            liste.append_row({names.back(), "veli" + std::to_string(i) + "@example.com"});
        }
        std::mt19937 rng(11);
        const orvelin::store::DateTime start{2025, 4, 1, 0, 0, 0};
        for (int i = 0; i < 600; ++i) {
            auto date = orvelin::store::add_days(start, static_cast<long>(rng() % 360));
            veriler.append_row({"Kitap " + std::to_string(rng() % 200), names[rng() % 30],
                                orvelin::store::format_date_time(date, "%d.%m.%Y")});
        }
        wb.save(orvelin::store::file_path);
        const auto fonts = orvelin::reports::load_run_fonts();
        for (const auto& name : names) {
            orvelin::reports::bireysel_karne_olustur(name, orvelin::store::karne_dosya_yolu(name),
                                                     "100", fonts.set);
        }
        fs::current_path(old_cwd);
    }
    ~MailClass() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

double process_cpu_ms() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// Runs the smtplib peer once against `server`; its in-process time in ms, or nullopt.
std::optional<double> peer_ms(const SmtpTestServer& server, const fs::path& cards) {
    const fs::path peers = orvelin::bench::peers_folder();
    if (!fs::exists(peers / "mail_batch.py")) {
        std::fprintf(stderr, "no mail_batch.py in %s\n", peers.c_str());
        return std::nullopt;
    }
    // The peer takes the throwaway test password on its command line, as it is written.
    std::string command = "/usr/bin/python3 '" + (peers / "mail_batch.py").string() +
                          "' 127.0.0.1 " + std::to_string(server.port()) + " '" +
                          SmtpTestServer::ca_file().string() + "' '" + SmtpTestServer::user +
                          "' '" + SmtpTestServer::password + "' '" + cards.string() + "' 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string output;
    char buffer[512];
    while (pipe && fgets(buffer, sizeof buffer, pipe.get()) != nullptr) output += buffer;
    auto at = output.find("\"work_ms\":");
    if (at == std::string::npos || output.find("\"mails\": 30") == std::string::npos) {
        std::fprintf(stderr, "mail_batch.py did not mail the 30 cards: %s\n", output.c_str());
        return std::nullopt;
    }
    return std::strtod(output.c_str() + at + 10, nullptr);
}

void BM_mail_batch(benchmark::State& state) {
    static int argc = 1;
    static char name[] = "orvelin_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);  // Qt's network layer wants one
    static MailClass folder;
    static SmtpTestServer server;
    static const std::optional<double> peer =
        peer_ms(server, folder.dir / orvelin::store::karne_klasoru);

    orvelin::Settings settings;
    settings.smtp_host = "127.0.0.1";
    settings.smtp_port = server.port();
    settings.extra_ca_file = SmtpTestServer::ca_file().string();
    settings.network_timeout_ms = 30000;

    const fs::path old_cwd = fs::current_path();
    fs::current_path(folder.dir);
    double wall_ms = 0, cpu_ms = 0;
    for (auto _ : state) {
        // Every batch is a first press: the delivery log of the one before goes.
        state.PauseTiming();
        fs::remove(orvelin::mail::delivery_log_path);
        state.ResumeTiming();
        orvelin::testing::FakeWindow w;
        w.gmail = SmtpTestServer::user;
        w.sifre = SmtpTestServer::password;
        w.choices = {0};  // "Gönder" in the summary
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = process_cpu_ms();
        orvelin::mail::mailleri_gonder_motoru(w, settings);
        cpu_ms += process_cpu_ms() - c0;
        wall_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                       .count();
        if (w.boxes.size() != 2 || w.boxes[1].title != "Bitti") {
            state.SkipWithError(
                ("mailing failed: " + (w.boxes.empty() ? "" : w.boxes.back().text)).c_str());
            break;
        }
    }
    fs::current_path(old_cwd);
    if (state.iterations() > 0) {
        const double n = static_cast<double>(state.iterations());
        state.counters["ours_ms"] = wall_ms / n;
        state.counters["cpu_ms"] = cpu_ms / n;
        if (peer) {
            state.counters["peer_ms"] = *peer;
            state.counters["x_faster"] = *peer / (wall_ms / n);
        }
    }
}
BENCHMARK(BM_mail_batch)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_delivery_log_append(benchmark::State& state) {
    static MailClass folder;  // a working folder on the same disk as a real one
    const fs::path log_path =
        folder.dir / ("gonderim_kaydi_bench_" + std::to_string(state.range(0)) + ".csv");
    const orvelin::mail::Delivery line{"2026-01-05 10:30:00",
                                       "Çağrı Yılmaz",
                                       "veli12@example.com",
                                       "Çağrı Yılmaz_Karne.pdf",
                                       orvelin::mail::sha256_hex("%PDF-1.4 kart"),
                                       250};
    {
        fs::remove(log_path);
        orvelin::mail::DeliveryLog first = orvelin::mail::DeliveryLog::load(log_path);
        first.append(line);
        // The earlier lines as the log holds them, written at once.
        std::ifstream in(log_path, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        const std::string one = text.substr(text.find("\r\n") + 2);
        std::ofstream out(log_path, std::ios::binary | std::ios::app);
        for (int64_t i = 1; i < state.range(0); ++i) out << one;
    }
    orvelin::mail::DeliveryLog log = orvelin::mail::DeliveryLog::load(log_path);
    const auto exchange = std::chrono::milliseconds(state.range(1));
    const double c0 = process_cpu_ms();
    for (auto _ : state) {
        log.append(line);
        if (exchange.count() > 0) {
            state.PauseTiming();
            std::this_thread::sleep_for(exchange);  // the next message goes meanwhile
            state.ResumeTiming();
        }
    }
    log.wait_for_disk();
    state.counters["lines"] = static_cast<double>(state.range(0));
    if (state.iterations() > 0)
        state.counters["cpu_all_ms"] =
            (process_cpu_ms() - c0) / static_cast<double>(state.iterations());
}
// With a message between appends: the paused time does not count towards a minimum time.
BENCHMARK(BM_delivery_log_append)
    ->Args({30, 10})
    ->Args({1000, 10})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100)
    ->UseRealTime();
BENCHMARK(BM_delivery_log_append)
    ->Args({30, 0})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->UseRealTime();

}  // namespace
