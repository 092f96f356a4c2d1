#include "entry/on_ogrenci_select.h"

#include <optional>
#include <string>
#include <variant>

#include "common/name_fold.h"
#include "entry/text.h"

namespace orvelin::entry {
namespace {

// A stored value that means "no mail": an empty cell, an empty text, the number zero, or a
// text that reads "nan" in any case once blanks are removed.
bool means_no_mail(const store::Cell& mail) {
    if (store::is_missing(mail)) return true;
    if (const auto* s = std::get_if<std::string>(&mail); s != nullptr && s->empty()) return true;
    if (const auto* d = std::get_if<double>(&mail); d != nullptr && *d == 0) return true;
    return ascii_lower(trim(store::text_form(mail))) == "nan";
}

// The first row holding exactly this name, else the first whose name folds equal to it.
std::optional<std::size_t> student_row(const store::SheetTable& snapshot, const std::string& name) {
    for (std::size_t i = 0; i < snapshot.size(); ++i) {
        if (store::text_equals(snapshot.cell(i, 0), name)) return i;
    }
    const std::string folded = fold_name(name);
    if (folded.empty()) return std::nullopt;
    for (std::size_t i = 0; i < snapshot.size(); ++i) {
        const store::Cell& c = snapshot.cell(i, 0);
        if (!store::is_missing(c) && fold_name(store::text_form(c)) == folded) return i;
    }
    return std::nullopt;
}

}  // namespace

void on_ogrenci_select(Window& w, const store::SheetTable& snapshot) {
    const auto row = student_row(snapshot, w.ogrenci_text());
    // A list without a mail column shows every student as having no mail.
    const store::Cell& mail = row ? snapshot.cell(*row, 1) : store::Cell{};
    if (!row || means_no_mail(mail)) {
        w.set_veli_mail(mail_hint, MailColor::grey);
    } else {
        w.set_veli_mail(store::text_form(mail), MailColor::black);
    }
}

}  // namespace orvelin::entry
