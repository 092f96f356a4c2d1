#pragma once
// The one failure type of the store: its text says what went wrong and names the file,
// sheet or column concerned.

#include <stdexcept>
#include <string>

namespace orvelin::store {

class StoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace orvelin::store
