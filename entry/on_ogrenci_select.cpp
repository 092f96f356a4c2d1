#include "entry/on_ogrenci_select.h"

#include <string>
#include <variant>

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

}  // namespace

void on_ogrenci_select(Window& w, const store::SheetTable& snapshot) {
    const std::string picked = w.ogrenci_text();
    for (std::size_t i = 0; i < snapshot.size(); ++i) {
        if (!store::text_equals(snapshot.cell(i, 0), picked)) continue;
        // A list without a mail column shows every student as having no mail.
        const store::Cell& mail = snapshot.cell(i, 1);
        if (means_no_mail(mail)) {
            w.set_veli_mail(mail_hint, MailColor::grey);
        } else {
            w.set_veli_mail(store::text_form(mail), MailColor::black);
        }
        return;
    }
}

}  // namespace orvelin::entry
