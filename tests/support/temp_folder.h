#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes (read-only leftovers of a test included).

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace orvelin::test_support {

class TempFolder {
  public:
    // The folder's name is `prefix` and a random number.
    explicit TempFolder(const std::filesystem::path& prefix = "orvelin-test-") {
        std::random_device random;
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        do {
            std::filesystem::path name = prefix;
            name += std::to_string(random());
            path_ = base / name;
        } while (!std::filesystem::create_directories(path_));
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const {
        return path_ / name;
    }

  private:
    std::filesystem::path path_;
};

}  // namespace orvelin::test_support
