#pragma once
// Local calendar date and time without a time zone, as the workbook and the reports use it.

#include <string>

#include "common/clock.h"

namespace orvelin::store {

// The clock's calendar date and time, shared with everything that reads it.
using orvelin::DateTime;

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
long days_from_civil(long year, int month, int day);
void civil_from_days(long days, int& year, int& month, int& day);

bool is_leap_year(int year);
int days_in_month(int year, int month);
bool is_valid_date(int year, int month, int day);

// The same day and time `months` calendar months later (negative: earlier); the day is moved
// back to the last day of the target month when that month is shorter.
DateTime add_months(const DateTime& t, int months);
// `days` calendar days later (negative: earlier), same time of day.
DateTime add_days(const DateTime& t, long days);
// Whole days from a to b (b - a), rounded down; negative when b is before a.
long whole_days_between(const DateTime& a, const DateTime& b);

// strftime-like formatting for the few layouts the program uses: %d %m %Y %H %M %S.
std::string format_date_time(const DateTime& t, const std::string& layout);

}  // namespace orvelin::store
