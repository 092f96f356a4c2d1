#pragma once
// A fresh temporary working folder per test; the previous working directory comes back
// afterwards and the folder is removed.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace orvelin::test_support {

class WorkDirTest : public ::testing::Test {
  protected:
    void SetUp() override {
        old_cwd_ = std::filesystem::current_path();
        folder_.emplace();
        std::filesystem::current_path(folder_->path());
    }
    void TearDown() override {
        std::filesystem::current_path(old_cwd_);
        folder_.reset();
    }

    const std::filesystem::path& dir() const { return folder_->path(); }

    static std::string file_bytes(const std::filesystem::path& path) {
        return ::orvelin::test_support::file_bytes(path);
    }

  private:
    std::filesystem::path old_cwd_;
    std::optional<TempFolder> folder_;
};

}  // namespace orvelin::test_support
