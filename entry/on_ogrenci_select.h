#pragma once
// The student-pick handler that a list refresh attaches: shows the picked student's stored
// parent mail, or a grey hint when none is stored, from the snapshot the refresh read.

#include "common/window.h"
#include "store/sheet_table.h"

namespace orvelin::entry {

inline constexpr const char* mail_hint = "Maili buraya yazabilirsiniz";

// `snapshot` is the student list as the last refresh read it: column A the name, column B the
// mail, by position. Shows no box and never throws.
void on_ogrenci_select(Window& w, const store::SheetTable& snapshot);

}  // namespace orvelin::entry
