#pragma once
// The one failure type of the mailing.

#include <stdexcept>

namespace orvelin::mail {

// A failure of the mailing; what() is exactly the text of the error box.
class MailError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace orvelin::mail
