#pragma once
#include <functional>

class QWidget;

// A page shown over the current one with a Back button above its content;
// Back leaves the page (Navigation::leave).
namespace BackPage {

// content makes the page's content as a child of the page it is handed.
QWidget* make(const std::function<QWidget*(QWidget* page)>& content);

} // namespace BackPage
