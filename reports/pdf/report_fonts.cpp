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

FontSet load_report_fonts() {
    FontSet fonts;
    fonts.add(font_regular, font_file("font/arial.ttf"));
    fonts.add(font_bold, font_file("font/arialbd.ttf"));
    fonts.add(font_plain, font_file("font/arial.ttf"));
    return fonts;
}

FontSet load_report_fonts(const std::string& folder) {
    FontSet fonts;
    fonts.add(font_regular, folder + "/font/arial.ttf");
    fonts.add(font_bold, folder + "/font/arialbd.ttf");
    fonts.add(font_plain, folder + "/font/arial.ttf");
    return fonts;
}

void set_report_font_folder_for_testing(const std::string& folder) { test_folder() = folder; }

}  // namespace orvelin::reports::pdf
