#pragma once
// The failure type of the PDF layer: its text says what went wrong and names the font or file.

#include <stdexcept>

namespace orvelin::reports::pdf {

class PdfError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace orvelin::reports::pdf
