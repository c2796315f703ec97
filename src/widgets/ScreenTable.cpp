/*
 * Keeps one table of page factories, filled with placeholders on first access and overwritten slot
 * by slot as screens register. Creating a page runs the slot's factory and tags the result with
 * its index and title key. Registering affects later calls only; a page already created stays as
 * it is.
 */
#include "widgets/ScreenTable.h"

#include "i18n/I18n.h"

#include <QLabel>
#include <QVBoxLayout>

#include <array>

namespace ScreenTable {
namespace {

struct Slot {
    QString titleKey;
    Factory factory;
    std::function<void()> prepare;
};

std::array<Slot, kCount>& entries()
{
    static std::array<Slot, kCount> table;
    static bool filled = false;
    if (!filled) {
        filled = true;
        // The position in this list is the screen index, so the order must match the Index enum.
        // The empty titles at 1 and 7 belong to indexes the enum does not name.
        const char* titles[kCount] = {"dashboard", "", "suppliers", "customers", "banks", "products", "transactions",
                                      "", "all_sales", "sale_invoice", "purchase_invoice", "general_settings",
                                      "business_settings", "products", "expenses", "employees", "unit",
                                      "all_sale_returns", "all_purchases", "all_purchase_returns", "cash_flow"};
        for (int i = 0; i < kCount; ++i) {
            const QString key = QString::fromLatin1(titles[i]);
            table[i] = {key, [key] { return placeholderPage(key); }, {}};
        }
    }
    return table;
}

} // namespace

void registerScreen(int index, const QString& titleKey, Factory factory, std::function<void()> prepare)
{
    // An empty factory is refused here, which lets create() call the slot's factory without
    // testing it.
    if (index < 0 || index >= kCount || !factory)
        return;
    // Registering an index again replaces its title, factory and hook together; the last one wins.
    entries()[index] = {titleKey, std::move(factory), std::move(prepare)};
}

QWidget* create(int index)
{
    if (index < 0 || index >= kCount)
        return nullptr;
    // The factory runs on every call, so each call can give a separate page. It must return a
    // widget, as the properties are set on it directly.
    QWidget* page = entries()[index].factory();
    page->setProperty("screenIndex", index);
    page->setProperty("titleKey", entries()[index].titleKey);
    return page;
}

QString titleKey(int index)
{
    return index >= 0 && index < kCount ? entries()[index].titleKey : QString();
}

void prepareAll()
{
    for (const Slot& s : entries()) {
        if (s.prepare)
            s.prepare();
    }
}

QWidget* placeholderPage(const QString& titleKey)
{
    auto* page = new QWidget();
    page->setObjectName(QStringLiteral("placeholderPage"));
    page->setProperty("titleKey", titleKey);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(24, 24, 24, 24);
    auto* title = new QLabel(titleKey.isEmpty() ? QString() : I18n::text(titleKey), page);
    title->setObjectName(QStringLiteral("pageTitle"));
    title->setStyleSheet(QStringLiteral("font-size:22px; font-weight:600;"));
    layout->addWidget(title);
    layout->addStretch(1);
    return page;
}

} // namespace ScreenTable
