#pragma once
// The sheets the analysis run reads, each read from the workbook at most once per run and
// handed to every step that needs it.

#include <exception>
#include <optional>
#include <string>

#include "store/sheet_table.h"

namespace orvelin::reports {

// Reads a sheet from store::file_path the first time a step asks for it. A read that failed
// fails again, with the same exception, for every later step that asks, so each step reports
// it as it would have had it read the file itself. The run writes none of these sheets, so
// the tables stay what the file holds.
class RunTables {
  public:
    const store::SheetTable& veriler() { return get(veriler_, "veriler"); }
    const store::SheetTable& ogrenci_listesi() { return get(ogrenci_listesi_, "ogrenci_listesi"); }
    const store::SheetTable& kitaplar_listesi() {
        return get(kitaplar_listesi_, "kitaplar_listesi");
    }

  private:
    struct Slot {
        std::optional<store::SheetTable> table;
        std::exception_ptr failure;
    };
    static const store::SheetTable& get(Slot& slot, const char* sheet);

    Slot veriler_, ogrenci_listesi_, kitaplar_listesi_;
};

}  // namespace orvelin::reports
