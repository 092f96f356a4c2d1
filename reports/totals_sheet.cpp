// The protected sheet ogrenci_toplam: every student with records and their number of records.

#include "reports/totals_sheet.h"

#include <exception>
#include <string>

#include "common/console.h"
#include "store/paths.h"
#include "store/statistics.h"
#include "store/workbook.h"

namespace orvelin::reports {

void analiz_ve_besleme_motoru(const std::string& sheet_password) {
    RunTables tables;
    analiz_ve_besleme_motoru(tables, sheet_password);
}

void analiz_ve_besleme_motoru(RunTables& tables, const std::string& sheet_password) {
    try {
        const store::SheetTable& veriler = tables.veriler();
        if (veriler.empty()) return;  // nothing to total: the file is left alone

        store::Workbook wb = store::Workbook::load(store::file_path);
        if (wb.has_sheet("ogrenci_toplam")) {
            store::Sheet sheet = wb.sheet("ogrenci_toplam");
            sheet.set_protection(false);
            // Rows left over from a longer list lose their values but keep their formats.
            const int last_row = sheet.last_row();
            const int last_column = sheet.last_column();
            if (last_row >= 2 && last_column >= 1) sheet.empty_cells(2, last_row, 1, last_column);

            store::Tally df_toplam = store::tally_by_key(veriler.column("okuyanlar"));
            int row = 2;
            for (const store::TallyEntry& entry : df_toplam) {
                sheet.set_cell(row, 1, entry.value);
                sheet.set_cell(row, 2, static_cast<double>(entry.count));
                sheet.set_cell_protection(row, 1, true, false);
                sheet.set_cell_protection(row, 2, true, false);
                ++row;
            }
            sheet.set_password(sheet_password);
            sheet.set_protection(true);
        }
        wb.save(store::file_path);
    } catch (const std::exception& e) {
        console_line(std::string("Excel Hatası: ") + e.what());
    }
}

}  // namespace orvelin::reports
