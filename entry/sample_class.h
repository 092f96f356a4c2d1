#pragma once
// The sample class the developer button loads: ten students, fifty titles and a random
// reading log from the first of September 2025 on.

#include <array>
#include <random>
#include <string>
#include <vector>

#include "store/date_time.h"

namespace orvelin::entry {

struct SampleStudent {
    const char* name;
    const char* mail;
};

// The first student is the heavy reader, the second the light reader.
extern const std::array<SampleStudent, 10> sample_students;
extern const std::array<const char*, 50> sample_titles;

inline constexpr store::DateTime sample_start{2025, 9, 1, 0, 0, 0};

struct SampleRecord {
    std::string kitap, ogrenci, tarih;
};

// The random reading log, grouped by student in student order. `day_span` is the number of
// whole days from the start date to today and must not be negative.
std::vector<SampleRecord> draw_sample_records(std::mt19937& random, long day_span);

}  // namespace orvelin::entry
