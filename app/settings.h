#pragma once
// The settings the teacher's machine may override, read from the user's Qt settings file.

#include <QString>

#include "common/settings.h"

namespace orvelin::app {

// The one place where the defaults live.
Settings default_settings();

// Reads the user's settings file (INI, user scope, organisation and application "Orvelin").
// A missing, unreadable or garbled file, or a key with an unusable value, gives the default.
// Nothing is ever written back.
Settings load_settings();

// The same from a given INI file (tests use files of their own).
Settings load_settings_from(const QString& ini_path);

}  // namespace orvelin::app
