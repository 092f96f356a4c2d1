#pragma once
// The loaded package of a workbook: the workbook part with its sheets and defined names, its
// relationships, the content types, styles and shared strings, and the sheets opened so far.

#include <map>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "store/sheet_table.h"
#include "store/workbook.h"
#include "store/xlsx/cell_values.h"
#include "store/xlsx/package_paths.h"
#include "store/xlsx/styles.h"
#include "store/xlsx/worksheet.h"
#include "store/xlsx/xml_part.h"
#include "store/xlsx/zip_package.h"

namespace orvelin::store {

struct Sheet::Impl : xlsx::Worksheet {
    using xlsx::Worksheet::Worksheet;
};

struct Workbook::Impl : xlsx::SheetServices {
    explicit Impl(const std::filesystem::path& path);
    virtual ~Impl() = default;

    xlsx::StyleSheet& styles() override { return *styles_; }
    const xlsx::SharedStrings& shared_strings() override;
    bool date1904() const override { return date1904_; }
    void formula_removed() override { drop_calc_chain(); }
    const std::string& file() const override { return file_; }

    int sheet_index(std::string_view name) const;
    Sheet::Impl& open_sheet(int index);
    void replace_sheet(std::string_view name, const SheetTable& table);
    std::string package_bytes();

    struct SheetSlot {
        std::string name;
        std::string part;
        std::unique_ptr<Sheet::Impl> model;
    };
    std::vector<SheetSlot> sheets;

  private:
    void drop_calc_chain();
    void remove_relationship(const std::string& id);
    std::string add_relationship(const std::string& type, const std::string& part);
    void set_override(const std::string& part, const std::string& content_type);
    void remove_override(const std::string& part);
    // Removes the relationships part of `source_part` and every part that only it pointed to.
    void drop_relationships_of(const std::string& source_part);
    bool referenced_elsewhere(const std::string& part) const;
    void remove_sheet_names(int index);
    int active_tab() const;

    xlsx::ZipPackage package_;
    std::string file_;
    std::string workbook_part_, workbook_rels_part_, types_part_;
    pugi::xml_document workbook_, rels_, types_;
    xlsx::Names names_;
    bool workbook_changed_ = false, rels_changed_ = false, types_changed_ = false;
    std::string styles_part_, strings_part_;
    std::unique_ptr<xlsx::StyleSheet> styles_;
    std::optional<xlsx::SharedStrings> strings_;
    bool date1904_ = false;
};

}  // namespace orvelin::store
