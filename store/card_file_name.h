#pragma once
// Card files are named after the student, in the card folder (store/paths.h); a name becomes a
// file name only after this check. The card batch and the mailing both name cards here, so a
// student's card is always found under the name it was written with.

#include <string>
#include <string_view>
#include <vector>

namespace orvelin::store {

// Why the card file name of `student_name` (card number `number`, see card_numbers) cannot be
// a file name inside the card folder on Linux or Windows, or "" when it can: a folder separator
// (either slash), a control character, text that is not UTF-8, one of <>:"|?*, a file name that
// Windows reserves for a device (CON, PRN, AUX, NUL, COM0-9, LPT0-9, ... before an extension,
// any case), or one longer than 255 bytes.
std::string card_name_problem(std::string_view student_name, int number = 1);

// The card's file name: student_name + "_Karne.pdf" for number 1, student_name + "_Karne_" +
// number + ".pdf" after it. No check: a mail attachment takes the plain name of number 1.
std::string card_file_name(std::string_view student_name, int number = 1);

// The card path "Ciktilar/karneler/" + card_file_name(ogrenci_adi, number). Throws
// std::runtime_error with a text naming the student when the name cannot be a file name.
std::string karne_dosya_yolu(const std::string& ogrenci_adi, int number = 1);

// File names that differ only in case are one file on Windows (and on a case-insensitive disk
// anywhere), so "Can Kaya" and "can Kaya" would overwrite each other's card. For each name of
// the student list, in list order, its card's number: 1 for the first of the names that differ
// only in case (its card keeps the plain name), 2, 3, ... for the others in the order they are
// listed. The same name listed twice is one student with one number; a name that cannot be a
// file name takes no number (0). A numbered card name ends in "_Karne_<n>.pdf", which no plain
// card name does, so it never meets another student's card. Case here is the widest: Unicode's
// simple case mapping, with the Turkish dotted and dotless i taken as one letter.
std::vector<int> card_numbers(const std::vector<std::string>& student_names);

}  // namespace orvelin::store
