#pragma once
// The student handler that a list refresh attaches, run when the student field changes: shows
// the stored parent mail of the student the field names (the same name once folded counts),
// or a grey hint when that student is not listed or has no mail, from the refresh's snapshot.

#include "common/window.h"
#include "store/sheet_table.h"

namespace orvelin::entry {

inline constexpr const char* mail_hint = "Maili buraya yazabilirsiniz";

// `snapshot` is the student list as the last refresh read it: column A the name, column B the
// mail, by position. Shows no box and never throws.
void on_ogrenci_select(Window& w, const store::SheetTable& snapshot);

}  // namespace orvelin::entry
