#pragma once
// The figures of the audit report, worked out from veriler, the class target and today.
// Only records with a readable date count; every figure below is over those records.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "store/date_time.h"
#include "store/sheet_table.h"
#include "store/statistics.h"

namespace orvelin::reports {

// The students who read more this calendar month than the month before: value = the name,
// count = the difference (at least 1), largest difference first, at most five.
store::Tally compute_improvers(const store::SheetTable& veriler, const store::DateTime& today);

// The class target as typed: a whole decimal number with an optional sign, blanks around it
// ignored; anything else stands for 100. Kept as text so that a target of any length prints
// exactly as its value was typed (without leading zeros or a plus sign).
struct ClassTarget {
    std::string text;  // "-5", "100", "12345678901234567890"
    bool negative = false;
};
ClassTarget parse_class_target(const std::string& hedef_text);

struct AuditSummary {
    ClassTarget genel_hedef;
    long tamamlanan = 0;  // dated records, also those without a student or book
    std::string kalan;    // target - tamamlanan, never below 0, as text
    double kalan_degeri = 0;
    store::Tally en_az_okunanlar;     // the five least-read books, fewest first
    std::optional<double> sinif_ort;  // undefined when no dated record names a student
    store::Tally ortalama_alti;       // below the average: the last five, larger first
};

AuditSummary compute_audit_summary(const store::SheetTable& veriler, const std::string& hedef_text);

}  // namespace orvelin::reports
