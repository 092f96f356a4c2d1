#pragma once
// The look at the data before the analysis run writes anything: what would make the reports
// wrong without a word (a name typed two ways, records that count nowhere, students the
// reports or the mailing will pass over).

#include <cstddef>
#include <string>
#include <vector>

#include "common/window.h"
#include "reports/run_tables.h"
#include "store/sheet_table.h"

namespace orvelin::reports {

// One line per finding, in this order: near-identical student names, near-identical book
// titles, records whose student is not listed, records whose date cannot be read, listed
// students without a record, listed students without a usable parent mail (one holding "@").
// Tables as read from ogrenci_listesi, veriler and kitaplar_listesi, taken by position.
std::vector<std::string> data_check_findings(const store::SheetTable& ogrenciler,
                                             const store::SheetTable& veriler,
                                             const store::SheetTable& kitaplar);

// The box text naming the findings, at most `shown` of them, then "ve N tane daha".
std::string data_check_text(const std::vector<std::string>& findings, std::size_t shown = 15);

// Reads the workbook and, when it finds something, asks with "Devam" / "Vazgeç". True when the
// run may go on: nothing found, "Devam", or a workbook the check cannot read (the report steps
// then report that themselves).
bool data_check_allows_run(Window& w);
// The same on the run's tables, which it reads when they have not been read yet.
bool data_check_allows_run(Window& w, RunTables& tables);

}  // namespace orvelin::reports
