#pragma once
// A PDF file put together in memory: numbered objects, streams and the cross-reference table.

#include <string>
#include <string_view>
#include <vector>

namespace orvelin::reports::pdf {

class PdfFile {
  public:
    PdfFile();

    // A new object number; its object is written later with begin_object() or stream().
    int reserve();

    // The dictionary or array of object `n` follows in text(); end_object() closes it.
    void begin_object(int n);
    void end_object();
    // Object `n` as a stream: `dictionary` holds the entries besides /Length. Streams are
    // written uncompressed: a card is a few kilobytes, and compressing them cost the card batch
    // more time than the saved bytes are worth.
    void stream(int n, std::string_view dictionary, std::string_view data);

    std::string& text() { return out_; }

    // The cross-reference table and trailer; the file is complete afterwards.
    std::string finish(int root, int info);

  private:
    std::string out_;
    std::vector<std::size_t> offsets_{0};  // [0] is the free entry
};

}  // namespace orvelin::reports::pdf
