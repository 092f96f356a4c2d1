#pragma once
// Parts are deflated with libdeflate, faster than the zlib inside libzip at the same level,
// and handed to libzip already compressed with their size and CRC, so that libzip writes the
// bytes as they are. libzip has no call for pre-compressed data in the versions we build
// against, hence this small source of our own.

#include <string_view>

struct libdeflate_compressor;
struct zip;
struct zip_source;

namespace orvelin::store::xlsx {

// A level-1 compressor made on first use and kept for one archive.
class Deflater {
  public:
    Deflater() = default;
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;
    ~Deflater();
    libdeflate_compressor* get();

  private:
    libdeflate_compressor* compressor_ = nullptr;
};

// A libzip source holding `data` deflated; the archive owns it once added. nullptr when libzip
// cannot make the source (its reason is in `archive`'s error).
zip_source* deflated_source(zip* archive, std::string_view data, Deflater& deflater);

}  // namespace orvelin::store::xlsx
