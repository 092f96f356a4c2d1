#pragma once
// The editable drop-down of the data-entry frame: the teacher types freely or picks from the
// list, and only a pick counts as a pick.

#include <QComboBox>
#include <functional>

namespace orvelin::app {

class EntryComboBox final : public QComboBox {
  public:
    // `chars`: the preferred width in average characters of the font.
    explicit EntryComboBox(int chars, QWidget* parent = nullptr);

    QSize sizeHint() const override;

    // Runs `on_pick` when the teacher picks an item from the list (mouse, arrow keys or
    // wheel). Finishing typed text with Return or by leaving the field is not a pick, even
    // when the text equals an item.
    void on_pick(std::function<void()> on_pick);

  private:
    int chars_;
    bool finishing_typed_text_ = false;
};

}  // namespace orvelin::app
