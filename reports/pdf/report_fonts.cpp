#include "reports/pdf/report_fonts.h"

#include "common/resources.h"
#include "reports/pdf/font_registry.h"

namespace orvelin::reports::pdf {
namespace {

std::string& test_folder() {
    static std::string folder;
    return folder;
}

std::string font_file(const std::string& relative) {
    if (test_folder().empty()) return kaynak_yolu(relative);
    return test_folder() + "/" + relative;
}

}  // namespace

void register_report_fonts() {
    register_font(font_regular, font_file("font/arial.ttf"));
    register_font(font_bold, font_file("font/arialbd.ttf"));
    register_font(font_plain, font_file("font/arial.ttf"));
}

void set_report_font_folder_for_testing(const std::string& folder) { test_folder() = folder; }

}  // namespace orvelin::reports::pdf
