/*
 * Shows the products as a table or as cards over one shared ProductTableModel, and passes what the
 * user does on to the controller, the dialogs and the import helpers. Two delegates paint the rows
 * and cards and report clicks on their drawn buttons as a row and an action number. The screen
 * turns that row into a key at once and runs act() later, which looks the product up afresh.
 * Typing sets the controller's search text, the model narrows itself, and its refreshed signal
 * leads to updateBody(). The view mode is kept outside the class, so it outlives a screen.
 */
#include "products/ui/ProductsScreen.h"

#include "core/Money.h"
#include "core/ShopCurrency.h"
#include "core/TextRuns.h"
#include "i18n/I18n.h"
#include "core/Registry.h"
#include "products/ProductsController.h"
#include "widgets/EmptyState.h"
#include "widgets/CardButtons.h"
#include "widgets/ItemViews.h"
#include "products/ui/ProductFormDialog.h"
#include "products/ui/ProductImport.h"
#include "products/ui/ProductTableModel.h"
#include "products/ui/ProductsUi.h"
#include "widgets/ReloadNotice.h"
#include "widgets/ViewToggle.h"
#include "core/Session.h"
#include "widgets/Dialogs.h"
#include "widgets/Toast.h"
#include "widgets/SyncStatusWidget.h"
#include "widgets/Theme.h"
#include "widgets/UiKit.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

using Theme::accent;

namespace {

// Shared by all ProductsScreen objects: a new screen opens in the mode last chosen.
ViewMode g_viewMode = ViewMode::list;

// ---- table rows --------------------------------------------------------------

class ProductRowDelegate : public ActionDelegate {
public:
    using ActionDelegate::ActionDelegate;

    // Places the four buttons of the Actions cell; other columns have none. The position in the
    // list is the action number that the screen casts to ProductsScreen::Action, so the order must
    // stay Ledger 0, Barcode 1, Edit 2, Delete 3, here and in the icons and colours of paint().
    QList<ActionSpot> spots(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (index.column() != ProductTableModel::Actions)
            return {};
        static const char* tips[] = {"Product Ledger", "Generate Barcode", "Edit", "Delete"};
        const QList<QRect> boxes = endIcons(option.rect, 4, 32, 8, option.direction);
        QList<ActionSpot> out;
        for (int i = 0; i < 4; ++i)
            out << ActionSpot{boxes.at(i), i, QString::fromLatin1(tips[i])};
        return out;
    }

    // Draws the cell from scratch: background and bottom line first, then either icons or text.
    // The painter is shared with the cells that follow, so both ways out restore its state.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool low = index.data(ProductTableModel::LowStockRole).toBool();
        const QRect r = option.rect;
        p->save();
        p->fillRect(r, low ? Theme::redBackground : QColor(Qt::white));
        // QRect::bottom() is the last pixel row inside the rectangle, so the line stays within the
        // cell: a cell 60 high at y 0 gets it at y 59.
        p->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), QColor(0xEE, 0xEE, 0xEE));
        const int column = index.column();
        if (low && column == ProductTableModel::Name)
            p->fillRect(ActionDelegate::place(QRect(r.left(), r.top(), 4, r.height()), r, option.direction),
                        Theme::red);
        if (column == ProductTableModel::Actions) {
            static const Icons::Kind icons[] = {Icons::Kind::Receipt, Icons::Kind::QrCode,
                                                       Icons::Kind::Edit, Icons::Kind::Delete};
            const QColor colors[] = {Theme::info, Theme::info, accent, Theme::red};
            // Taking the boxes from spots() keeps the drawn icons and the clickable areas in the
            // same place.
            const QList<ActionSpot> buttons = spots(option, index);
            // The icon is inset by 6 pixels on each side, so the clickable box is larger than what
            // is seen.
            for (int i = 0; i < buttons.size(); ++i)
                Icons::paint(*p, QRectF(buttons.at(i).rect).adjusted(6, 6, -6, -6), icons[i], colors[i]);
            p->restore();
            return;
        }
        // The colour for a cell that the switch leaves alone; price and quantity keep it when
        // stock is not low.
        QColor color(0x42, 0x42, 0x42);
        QFont f = pixelFont(14);
        switch (column) {
        case ProductTableModel::Name:
            color = low ? Theme::redDark : QColor(0x21, 0x21, 0x21);
            f.setWeight(QFont::Medium);
            break;
        case ProductTableModel::Code:
        case ProductTableModel::Category:
        case ProductTableModel::Unit:
            color = low ? Theme::redText : Theme::hint;
            f.setPixelSize(12);
            break;
        case ProductTableModel::Price:
            color = low ? Theme::redText : color;
            f.setWeight(QFont::Medium);
            break;
        case ProductTableModel::Qty:
            color = low ? Theme::red : color;
            f.setWeight(low ? QFont::Bold : QFont::Normal);
            break;
        default:
            break;
        }
        // The text is elided to this same width, so a long name is shortened and cannot run into
        // the next column.
        const QRect box = r.adjusted(12, 0, -12, 0);
        // The model names left and right as for a left-to-right layout. visualAlignment() swaps
        // them for right-to-left, where a price then sits at the left of its cell.
        const Qt::Alignment align = QStyle::visualAlignment(
            option.direction, Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()));
        p->setFont(f);
        p->setPen(color);
        p->drawText(box, int(align | Qt::TextSingleLine),
                    elide(f, index.data().toString(), box.width()));
        p->restore();
    }
};

// ---- cards -------------------------------------------------------------------

class ProductCardDelegate : public ActionDelegate {
public:
    ProductCardDelegate(const ProductTableModel* model, QObject* parent)
        : ActionDelegate(std::nullopt, parent)
        , m_model(model)
    {
    }

    // The grid decides the size of its cards; the fixed size only serves a view of another kind.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        if (const auto* grid = qobject_cast<const CardGridView*>(option.widget))
            return grid->cardSize();
        return {400, 200};
    }

    // Uses the same CardButtons object and card rectangle as paint(), so clicks land on the
    // buttons as drawn.
    QList<ActionSpot> spots(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return m_buttons.spots(option.rect, option.direction);
    }

    // All positions are worked out as for a left-to-right card, and at() maps each rectangle to
    // the real direction only when it is drawn. The first line is laid out from its end: the badge
    // if stock is low, then the code chip, then the name in what is left.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const ProductsModel product = m_model->product(index.row());
        const bool low = ProductsUi::isLowStock(product);
        const Qt::LayoutDirection dir = option.direction;
        paintCardFace(p, option.rect, low ? QPen(Theme::red, 2) : QPen(QColor(0xE8, 0xE8, 0xE8), 1));
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect inner = option.rect.adjusted(16, 16, -16, -12);
        const auto at = [&](const QRect& logical) { return place(logical, option.rect, dir); };

        // Name and code chip on the first line; the low-stock badge at the top end corner.
        int end = inner.right();
        if (low) {
            const QFont bf = pixelFont(10, QFont::Bold);
            const QString badge = tk("low_stock");
            const int bw = QFontMetrics(bf).horizontalAdvance(badge) + 12;
            // Measured from the card's own edge and not from the padded inner area, so the badge
            // sits 8 pixels from the corner.
            const QRect b(option.rect.right() - 8 - bw, option.rect.top() + 8, bw, 18);
            p->setPen(Qt::NoPen);
            p->setBrush(Theme::red);
            p->drawRoundedRect(at(b), 4, 4);
            p->setFont(bf);
            p->setPen(Qt::white);
            p->drawText(at(b), Qt::AlignCenter, badge);
            // The chip now has to end 8 pixels before the badge instead of at the inner edge.
            end = b.left() - 8;
        }
        const QFont chipFont = pixelFont(12, QFont::Bold);
        const QString chipText = ProductTableModel::text(product, ProductTableModel::Code);
        const int cw = QFontMetrics(chipFont).horizontalAdvance(chipText) + 16;
        // The 1 is added because QRect::right() is left + width - 1; with it the chip's last pixel
        // falls exactly on end. With end 383 and a width of 50, the chip covers 334 to 383.
        const QRect chip(end - cw + 1, inner.top() + 2, cw, 24);
        p->setPen(Qt::NoPen);
        p->setBrush(QColor(0xE3, 0xF2, 0xFD));
        p->drawRoundedRect(at(chip), 8, 8);
        p->setFont(chipFont);
        p->setPen(QColor(0x0D, 0x47, 0xA1));
        p->drawText(at(chip), Qt::AlignCenter, chipText);

        const QFont nameFont = pixelFont(18, QFont::Bold);
        // Leaves 8 pixels before the chip. On a card 400 wide at x 0, with the chip starting at
        // 334, the name gets 334 - 8 - 16 = 310 pixels.
        const QRect nameBox(inner.left(), inner.top(), chip.left() - 8 - inner.left(), 28);
        p->setFont(nameFont);
        p->setPen(low ? Theme::redDark : QColor(0x21, 0x21, 0x21));
        p->drawText(at(nameBox), int(QStyle::visualAlignment(dir, Qt::AlignLeft) | Qt::AlignVCenter),
                    elide(nameFont, ProductTableModel::text(product, ProductTableModel::Name), nameBox.width()));

        // Four lines of details between the name and the buttons.
        const int top = inner.top() + 36;
        const int bottom = inner.bottom() - 36;
        // The divisor is the number of detail lines below, so a fifth line needs it changed. On a
        // card 200 high at y 0, top is 52 and bottom 151, so each line gets 99 / 4 = 24 pixels and
        // the last ends above the buttons' strip. On tall cards 40 is the limit.
        const int lineH = qMin(40, (bottom - top) / 4);
        const QColor itemColor = low ? Theme::redLight : Theme::muted;
        const auto orText = [](const std::optional<QString>& s, const QString& fallback) {
            return s && !s->isEmpty() ? *s : fallback;
        };
        // The quantity flag marks the one detail that turns red and bold when stock is low.
        struct Item {
            Icons::Kind icon;
            QString text;
            bool quantity = false;
        };
        const QString currency = shopCurrency();
        // Each inner list is one line of the card. The texts are built on each paint, so a changed
        // currency needs only a repaint.
        const QList<QList<Item>> lines = {
            {{Icons::Kind::Category, orText(product.category, tk("no_category"))},
             {Icons::Kind::Brand, orText(product.brand, tk("no_brand"))}},
            {{Icons::Kind::Store, orText(product.manufacture, tk("no_manufacturer"))}},
            {{Icons::Kind::Payments, tk("purchase_colon") + Money::fromDouble(product.p_price.value_or(0.0)).withCurrency(currency)},
             {Icons::Kind::Sell, tk("sale_colon") + Money::fromDouble(product.s_price.value_or(0.0)).withCurrency(currency)}},
            {{Icons::Kind::TrendingUp, tk("margin_colon") + Money::fromDouble(product.margin.value_or(0.0)).withCurrency(currency)},
             {Icons::Kind::Product, tk("qty_colon") + Money::fromDouble(product.quantity.value_or(0.0)).plain(), true},
             {Icons::Kind::Sell, tk("unit_colon") + orText(product.unit, QStringLiteral("-"))}},
        };
        for (int l = 0; l < lines.size(); ++l) {
            const QList<Item>& items = lines.at(l);
            // The items of a line share its width equally: 368 pixels give 184 each for two items
            // and 122 each for three, less the 8 pixel gap taken off below. A line must hold at
            // least one item, or this divides by zero.
            const int w = inner.width() / int(items.size());
            for (int i = 0; i < items.size(); ++i) {
                const Item& item = items.at(i);
                const bool strong = low && item.quantity;
                const QRect box(inner.left() + i * w, top + l * lineH, w - 8, lineH);
                drawIconText(p, at(box), item.icon, 16, item.text, strong ? Theme::red : itemColor,
                             pixelFont(13, strong ? QFont::Bold : QFont::Normal), dir);
            }
        }

        // The buttons along the bottom edge.
        m_buttons.paint(p, option.rect, {Theme::info, Theme::info, accent, Theme::red}, dir);
        p->restore();
    }

private:
    // Not owned. It must be the model of the view being painted, since paint() looks the product
    // up by the view's row number.
    const ProductTableModel* m_model;
    // Labels, icons and the colours passed in paint() all follow the order of
    // ProductsScreen::Action.
    const CardButtons m_buttons{{QStringLiteral("Ledger"), QStringLiteral("Barcode"), QStringLiteral("Edit"),
                                 QStringLiteral("Delete")},
                                {Icons::Kind::Receipt, Icons::Kind::BarcodeReader, Icons::Kind::Edit, Icons::Kind::Delete},
                                10,
                                8};
};

} // namespace

// ---- the screen --------------------------------------------------------------

ViewMode ProductsScreen::viewMode()
{
    return g_viewMode;
}

// Only stores the choice. A screen already open follows when its applyViewMode() runs, as the
// toggle's handler does right after this call.
void ProductsScreen::setViewMode(ViewMode mode)
{
    g_viewMode = mode;
}

// The limits themselves belong to the smaller count: 1000 gives one column, 1001 and 1600 give
// two, 1601 gives three.
int ProductsScreen::gridColumns(int windowWidth)
{
    if (windowWidth > 1600)
        return 3;
    if (windowWidth > 1000)
        return 2;
    return 1;
}

// The order of the steps matters. buildHeader() creates the toggle that is connected further down,
// and applyViewMode() comes last because it uses both the toggle and the body. The controller has
// to be registered beforehand, as it is used straight away.
ProductsScreen::ProductsScreen(QWidget* parent)
    : QWidget(parent)
    , m_products(Registry::find<ProductsController>())
{
    ReloadNotice::follow(this, m_products);
    setObjectName(QStringLiteral("productsScreen"));
    setFocusPolicy(Qt::StrongFocus);
    // The search field starts empty; so does the filter it drives.
    m_products->setSearchText(QString());
    // Created after the search text is cleared, because the model's constructor already reads that
    // text; the other way round it would first be filtered by an earlier screen's search.
    m_model = new ProductTableModel(m_products, this);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(buildHeader());

    // Seven numbers for the model's seven columns; a new column needs one here too.
    m_table = new ShareTableView({3, 1, 1, 1, 1, 1, 2}, 60);
    m_table->setObjectName(QStringLiteral("productsTable"));
    m_table->setModel(m_model);
    auto* rows = new ProductRowDelegate(Edit, this);
    m_table->setItemDelegate(rows);
    // The column count is passed as a function and not as a number, since the window's width can
    // change while the screen lives.
    m_grid = new CardGridView([this] { return gridColumns(window()->width()); }, [] { return 2.0; }, 16);
    m_grid->setObjectName(QStringLiteral("productsGrid"));
    m_grid->setModel(m_model);
    auto* cards = new ProductCardDelegate(m_model, this);
    m_grid->setItemDelegate(cards);
    m_body = new CatalogueBody(new EmptyState(Icons::Kind::Product, tk("no_products_found"),
                                                      tk("add_first_product")),
                               m_table, m_grid, QMargins(16, 8, 16, 8));
    v->addWidget(m_body, 1);
    // The product is taken by its key at the click; the action runs once the
    // click has been handled, since it may change the list under the view.
    for (ActionDelegate* d : {static_cast<ActionDelegate*>(rows), static_cast<ActionDelegate*>(cards)})
        connect(d, &ActionDelegate::triggered, this, [this](int row, int action) {
            // Row numbers can shift when the list is re-read, while the key stays with its
            // product. A row without a valid key drops the click. The queued call is bound to this
            // screen and is discarded if the screen is destroyed first.
            const QVariant key = m_model->keyAt(row);
            if (key.isValid())
                QMetaObject::invokeMethod(this, [this, key, action] { act(key, Action(action)); }, Qt::QueuedConnection);
        });

    // A re-read can empty the list or fill it again, so the choice of body is made anew each time.
    connect(m_model, &ProductTableModel::refreshed, this, &ProductsScreen::updateBody);
    connect(m_toggle, &ViewToggle::requested, this, [this](bool grid) {
        setViewMode(grid ? ViewMode::grid : ViewMode::list);
        applyViewMode();
    });
    connect(m_products, &ProductsController::syncFailed, this,
            [this](const QString& message) { ToastHelper::showErrorToast(message, this); });
    // The currency is looked up while the prices are being drawn, so repainting both views is
    // enough and no row has to be read again.
    connect(&Session::instance(), &Session::shopChanged, this, [this] {
        m_table->viewport()->update();
        m_grid->viewport()->update();
    });
    applyViewMode();
}

// Besides returning the header, this sets m_toggle and m_search, which the constructor,
// applyViewMode() and showEvent() rely on.
QWidget* ProductsScreen::buildHeader()
{
    // Passed by reference and set by headerBand(), which hands back the layout to fill.
    QHBoxLayout* h = nullptr;
    QWidget* header = UiKit::headerBand(h);

    auto* badge = new QLabel;
    badge->setFixedSize(44, 44);
    badge->setAlignment(Qt::AlignCenter);
    badge->setPixmap(Icons::pixmap(Icons::Kind::Product, accent, 24));
    badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 22px;").arg(Theme::rgba(Theme::accent, 26)));
    h->addWidget(badge);
    auto* title = new QLabel(tk("product_inventory"));
    title->setObjectName(QStringLiteral("screenTitle"));
    title->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 600; color: black;"));
    h->addWidget(title);
    h->addWidget(ProductsUi::syncStatusWidget());
    h->addStretch(1);

    m_toggle = new ViewToggle(this);
    h->addWidget(m_toggle);

    QPushButton* templ = UiKit::outlinedButton(tk("template"), Icons::Kind::Download);
    templ->setObjectName(QStringLiteral("templateButton"));
    connect(templ, &QPushButton::clicked, this, &ProductsScreen::downloadTemplate);
    QPushButton* import = UiKit::outlinedButton(tk("Import"), Icons::Kind::Upload);
    import->setObjectName(QStringLiteral("importButton"));
    connect(import, &QPushButton::clicked, this, &ProductsScreen::importProducts);
    auto* pair = new QHBoxLayout;
    pair->setSpacing(8);
    pair->addWidget(templ);
    pair->addWidget(import);
    h->addLayout(pair);

    m_search = UiKit::searchField(tk("search_products"), 280);
    m_search->setObjectName(QStringLiteral("searchField"));
    // Only writes start uploads; a keystroke only filters.
    connect(m_search, &QLineEdit::textChanged, m_products, &ProductsController::setSearchText);
    h->addWidget(m_search);

    QPushButton* add = UiKit::accentButton(tk("add_product"), Icons::Kind::Add);
    add->setObjectName(QStringLiteral("addProductButton"));
    // The lambda lets the default argument apply, meaning a new product; a pointer to the member
    // function would not carry that default.
    connect(add, &QPushButton::clicked, this, [this] { showAddProductDialog(); });
    h->addWidget(add);
    return header;
}

// Brings both the toggle and the body in line with the stored mode.
void ProductsScreen::applyViewMode()
{
    m_toggle->showGrid(viewMode() == ViewMode::grid);
    updateBody();
}

// Passes on only the wish for grid or table; bodyShown() can still report "empty".
void ProductsScreen::updateBody()
{
    m_body->showFor(viewMode() == ViewMode::grid);
}

QString ProductsScreen::bodyShown() const
{
    return m_body->shown();
}

void ProductsScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The view keys work at once.
    if (!m_search->hasFocus())
        setFocus(Qt::OtherFocusReason);
}

// Texts and buttons are placed by layout direction, so a switch of direction has the body shown
// anew.
void ProductsScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        updateBody();
}

// The dialog deletes itself when closed, so the returned pointer must not be used after that.
// open() returns at once, and the caller goes on while the form is still showing.
ProductFormDialog* ProductsScreen::showAddProductDialog(const std::optional<ProductsModel>& product)
{
    auto* dialog = new ProductFormDialog(product, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

// Unlike a click, this runs the action directly and not through the event queue. Rows outside the
// list are ignored.
void ProductsScreen::triggerAction(int row, Action action)
{
    if (row >= 0 && row < m_model->rowCount())
        act(m_model->keyAt(row), action);
}

void ProductsScreen::act(const QVariant& key, Action action)
{
    // The product as stored now; one deleted meanwhile is left alone.
    const std::optional<ProductsModel> stored = m_products->findByKey(key.toLongLong());
    if (!stored)
        return;
    // Refers to the local copy in stored, which lasts until the action returns, even while the
    // delete question waits for an answer.
    const ProductsModel& product = *stored;
    switch (action) {
    case Ledger:
        ProductsUi::openLedger(product);
        break;
    case Barcode:
        showBarcodeDialog(product);
        break;
    case Edit:
        showAddProductDialog(product);
        break;
    case Delete:
        confirmDeleteProduct(product);
        break;
    }
}

QWidget* ProductsScreen::showBarcodeDialog(const ProductsModel& product)
{
    return ProductsUi::openBarcodeDialog(product, this);
}

// A product without an id cannot be named to the controller, so nothing is asked. Otherwise the
// call waits for the answer, and only a confirmed one reaches deleteProduct().
void ProductsScreen::confirmDeleteProduct(const ProductsModel& product)
{
    if (!product.id)
        return;
    if (!Dialogs::confirm(this, tk("delete_product"),
                          tk("delete_product_question").arg(isolated(product.item_name.value_or(QString()))),
                          tk("cancel"), tk("delete")))
        return;
    // The result is declared in the condition so that the else branch can still read its error
    // text. The list is not touched here: the model re-reads when the controller emits
    // productsChanged.
    if (const Outcome deleted = m_products->deleteProduct(*product.id))
        ToastHelper::showInfoToast(tk("product_deleted"), this);
    else
        ToastHelper::showErrorToast(deleted.error(), this);
}

void ProductsScreen::downloadTemplate()
{
    ProductImport::downloadTemplate(this);
}

void ProductsScreen::importProducts()
{
    // Nothing is refreshed afterwards; imported products appear through the controller's
    // productsChanged signal, which the model follows.
    ProductImport::importProducts(*m_products, this);
}
