#pragma once
// Parts are deflated with libdeflate, faster than the zlib inside libzip at the same level,
// and handed to libzip already compressed with their size and CRC, so that libzip writes the
// bytes as they are. libzip has no call for pre-compressed data in the versions we build
// against, hence this small source of our own.

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

struct libdeflate_compressor;
struct zip;
struct zip_source;

namespace orvelin::store::xlsx {

// A level-1 compressor made on first use and kept for one archive, with the buffer that holds
// the compressed parts of that archive until it is written.
class Deflater {
  public:
    Deflater() = default;
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;
    ~Deflater();

    // Sizes the buffer once for parts of these sizes, as XML compresses (a part that compresses
    // worse gets a buffer of its own). Compression writes only what it needs, so the unused room
    // of the buffer is never touched.
    void reserve(const std::vector<std::size_t>& part_sizes);
    // `data` deflated; the bytes live as long as the Deflater.
    std::string_view compress(std::string_view data);

  private:
    libdeflate_compressor* get();
    void add_buffer(std::size_t size);

    libdeflate_compressor* compressor_ = nullptr;
    std::vector<std::unique_ptr<char[]>> buffers_;
    char* free_ = nullptr;  // the unused end of the last buffer
    std::size_t left_ = 0;
};

// A libzip source holding `data` deflated; the archive owns it once added, `deflater` must
// outlive the archive's close. nullptr when libzip cannot make the source (its reason is in
// `archive`'s error).
zip_source* deflated_source(zip* archive, std::string_view data, Deflater& deflater);

}  // namespace orvelin::store::xlsx
