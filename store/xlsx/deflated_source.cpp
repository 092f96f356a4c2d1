/*
 * Compresses parts ahead of time with libdeflate and feeds the finished streams to libzip through
 * a callback source. A Deflater owns the compressor and the buffers, and compress hands out views
 * into them; deflated_source records such a view with the raw size, CRC and time in a Packed, from
 * which serve answers libzip's commands. The views are not copies, so the Deflater must stay alive
 * until libzip has read them during the archive's close.
 */
#include "store/xlsx/deflated_source.h"

#include <libdeflate.h>
#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <string>

#include "store/store_error.h"

namespace orvelin::store::xlsx {

Deflater::~Deflater() {
    if (compressor_ != nullptr) libdeflate_free_compressor(compressor_);
}

libdeflate_compressor* Deflater::get() {
    if (compressor_ == nullptr) compressor_ = libdeflate_alloc_compressor(1);
    if (compressor_ == nullptr) throw std::bad_alloc();
    return compressor_;
}

namespace {

// What a part of the workbook takes deflated, with a margin: the rows of a sheet shrink to about
// a tenth, a small part to a half at worst.
std::size_t expected_size(std::size_t size) { return size / 6 + 1024; }

}  // namespace

// Older buffers stay in the vector because views already handed out point into them; only the
// unused tail of the previous one is given up. Growing the vector moves the pointers, not the
// bytes.
void Deflater::add_buffer(std::size_t size) {
    // new char[] leaves the buffer as it is: a page is touched only when compression writes it.
    buffers_.emplace_back(new char[size]);
    free_ = buffers_.back().get();
    left_ = size;
}

void Deflater::reserve(const std::vector<std::size_t>& part_sizes) {
    std::size_t total = 0;
    // Parts of 6000 and 600000 bytes count as 2024 and 101024, so 103048 bytes are set aside in
    // one go.
    for (const std::size_t size : part_sizes) total += expected_size(size);
    if (total > left_) add_buffer(total);
}

std::string_view Deflater::compress(std::string_view data) {
    libdeflate_compressor* compressor = get();
    // Only the estimate has to fit; compression is then offered all the room left, so a part may
    // take more than its estimate.
    if (expected_size(data.size()) > left_) add_buffer(expected_size(data.size()));
    std::size_t written =
        libdeflate_deflate_compress(compressor, data.data(), data.size(), free_, left_);
    // libdeflate returns 0 when the output does not fit. free_ has not moved by then, so the
    // failed attempt leaves earlier parts untouched.
    if (written == 0) {  // compresses worse than XML does: again with room for the worst case
        add_buffer(libdeflate_deflate_compress_bound(compressor, data.size()));
        written = libdeflate_deflate_compress(compressor, data.data(), data.size(), free_, left_);
    }
    if (written == 0)
        throw StoreError("Çalışma kitabı paketlenemedi (sıkıştırma)");  // not with the bound
    const std::string_view packed(free_, written);
    // The next part starts right behind this one: with 2024 bytes left and 700 written, 1324
    // remain.
    free_ += written;
    left_ -= written;
    return packed;
}

namespace {

struct Packed {
    std::string_view bytes;  // the deflate stream, in the Deflater's buffer
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
    std::time_t mtime = 0;
    std::size_t offset = 0;
    zip_error_t error;
};

zip_int64_t serve(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* packed = static_cast<Packed*>(state);
    switch (command) {
        case ZIP_SOURCE_OPEN:
            // Rewinds, so that the source can be opened and read again from the start.
            packed->offset = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            // At the end of the stream this is 0, which tells libzip that the data is finished.
            const std::size_t n = static_cast<std::size_t>(
                std::min<zip_uint64_t>(length, packed->bytes.size() - packed->offset));
            std::memcpy(data, packed->bytes.data() + packed->offset, n);
            packed->offset += n;
            return static_cast<zip_int64_t>(n);
        }
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_STAT: {
            auto* st = static_cast<zip_stat_t*>(data);
            zip_stat_init(st);
            // The size before compression, while comp_size is the length of the stream that
            // ZIP_SOURCE_READ delivers.
            st->size = packed->size;
            st->comp_size = packed->bytes.size();
            st->crc = packed->crc;
            st->comp_method = ZIP_CM_DEFLATE;
            st->encryption_method = ZIP_EM_NONE;
            st->mtime = packed->mtime;
            // libzip relies only on fields whose bit is set here, so another field filled in above
            // needs its bit too.
            st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD |
                        ZIP_STAT_ENCRYPTION_METHOD | ZIP_STAT_MTIME;
            return sizeof(*st);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&packed->error, data, length);
        case ZIP_SOURCE_FREE:
            zip_error_fini(&packed->error);
            // The Packed is gone after this, so libzip must send no further command; the
            // compressed bytes remain with the Deflater.
            delete packed;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ,
                                                  ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            // Kept in the record, where a later ZIP_SOURCE_ERROR picks it up.
            zip_error_set(&packed->error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
    }
}

}  // namespace

zip_source* deflated_source(zip* archive, std::string_view data, Deflater& deflater) {
    auto packed = std::make_unique<Packed>();
    zip_error_init(&packed->error);
    packed->bytes = deflater.compress(data);
    packed->size = data.size();
    // ZIP wants the checksum of the data before compression, not of the deflate stream.
    packed->crc = libdeflate_crc32(0, data.data(), data.size());
    packed->mtime = std::time(nullptr);
    zip_source* source = zip_source_function(archive, serve, packed.get());
    // Without a source no ZIP_SOURCE_FREE will come, so the error is released here and the
    // unique_ptr frees the record.
    if (source == nullptr) {
        zip_error_fini(&packed->error);
        return nullptr;
    }
    packed.release();  // freed by the source's ZIP_SOURCE_FREE
    return source;
}

}  // namespace orvelin::store::xlsx
