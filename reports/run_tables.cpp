/*
 * Reads a sheet at its first request and answers later ones from its slot.
 */
#include "reports/run_tables.h"

#include "store/paths.h"
#include "store/workbook.h"

namespace orvelin::reports {

const store::SheetTable& RunTables::get(Slot& slot, const char* sheet) {
    if (slot.failure) std::rethrow_exception(slot.failure);
    if (!slot.table) {
        try {
            slot.table = store::read_sheet_table(store::file_path, sheet);
        } catch (...) {
            // Kept so that later requests rethrow it without reading again.
            slot.failure = std::current_exception();
            throw;
        }
    }
    return *slot.table;
}

}  // namespace orvelin::reports
