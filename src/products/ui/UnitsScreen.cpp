/*
 * Shows the units as table rows or cards and lets the user search, add, rename and delete them.
 * Both views share one UnitTableModel, so a row number means the same unit in either. Typing in
 * the search field sets the controller's query; its signals make the model take the filtered list
 * again, and the refreshed model makes the screen choose anew between table, grid and empty
 * notice. In the other direction, a delegate's action spot reaches triggerAction, which opens
 * UnitDialog or asks before deleting. Writes go through UnitController, and the list is not edited
 * directly here.
 */
#include "products/ui/UnitsScreen.h"

#include "core/TextRuns.h"
#include "i18n/I18n.h"
#include "i18n/TooLong.h"
#include "core/Ids.h"
#include "core/Registry.h"
#include "core/Session.h"
#include "core/TimeUtil.h"
#include "products/UnitController.h"
#include "widgets/DialogFrame.h"
#include "widgets/EmptyState.h"
#include "widgets/ItemViews.h"
#include "widgets/ReloadNotice.h"
#include "widgets/ViewToggle.h"
#include "widgets/Dialogs.h"
#include "widgets/Responsive.h"
#include "widgets/Toast.h"
#include "widgets/Theme.h"
#include "widgets/UiKit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QColor kEditColor = Theme::warning;
const QColor kDeleteColor = Theme::red;

// Paints the table's cells. paint() takes the icon boxes from spots(), so the drawn icons and the
// reported action areas cannot drift apart.
class UnitRowDelegate : public ActionDelegate {
public:
    using ActionDelegate::ActionDelegate;

    QList<ActionSpot> spots(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (index.column() != UnitTableModel::Actions)
            return {};
        // The order matters: paint() draws box 0 as edit and box 1 as delete, and the list
        // returned below pairs them with the same actions.
        const QList<QRect> boxes = endIcons(option.rect, 2, 36, 4, option.direction);
        return {{boxes.at(0), UnitsScreen::Edit, tk("edit")},
                {boxes.at(1), UnitsScreen::Delete, tk("delete")}};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QRect r = option.rect;
        p->save();
        p->fillRect(r, Qt::white);
        // QRect::bottom() is the last pixel row inside the rectangle, so this one-pixel divider
        // stays within the cell.
        p->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), QColor(0xE0, 0xE0, 0xE0));
        if (index.column() == UnitTableModel::Actions) {
            const QList<ActionSpot> buttons = spots(option, index);
            // The icon is drawn 8 px inside its box on each side, which leaves the action area
            // larger than the picture.
            Icons::paint(*p, QRectF(buttons.at(0).rect).adjusted(8, 8, -8, -8), Icons::Kind::Edit,
                                kEditColor);
            Icons::paint(*p, QRectF(buttons.at(1).rect).adjusted(8, 8, -8, -8), Icons::Kind::Delete,
                                kDeleteColor);
        } else {
            const bool name = index.column() == UnitTableModel::Name;
            const QFont f = pixelFont(14, name ? QFont::Medium : QFont::Normal);
            const QRect box = r.adjusted(12, 0, -12, 0);
            p->setFont(f);
            p->setPen(name ? QColor(0x21, 0x21, 0x21) : Theme::muted);
            // visualAlignment turns left into right for right-to-left layouts. The text is cut to
            // the padded width: a cell 124 px wide leaves 100 px.
            p->drawText(box, int(QStyle::visualAlignment(option.direction, Qt::AlignLeft) | Qt::AlignVCenter),
                        elide(f, index.data().toString(), box.width()));
        }
        p->restore();
    }
};

// Paints one unit as a card. It reads the whole UnitModel by row number instead of going through
// data(), so the model has to outlive the delegate and the index must come from that model.
class UnitCardDelegate : public ActionDelegate {
public:
    UnitCardDelegate(const UnitTableModel* model, QObject* parent)
        : ActionDelegate(std::nullopt, parent)
        , m_model(model)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        // The grid decides the card size; the fixed size serves only when the option's widget is
        // not a CardGridView.
        if (const auto* grid = qobject_cast<const CardGridView*>(option.widget))
            return grid->cardSize();
        return {300, 200};
    }

    QList<ActionSpot> spots(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        // These margins must match those in paint(). For a 300 x 200 card at 0,0 the inner area
        // runs from 18 to 281 across and from 18 to 185 down, since QRect's right and bottom are
        // inclusive.
        const QRect inner = option.rect.adjusted(18, 18, -18, -14);
        const QFontMetrics fm(buttonFont());
        // 18 is the icon size and 20 the 10 px that paint() trims from each end, with 6 left for
        // spacing. A label 40 px wide gives 18 + 6 + 40 + 20 = 84.
        const int deleteW = 18 + 6 + fm.horizontalAdvance(tk("delete")) + 20;
        const int editW = 18 + 6 + fm.horizontalAdvance(tk("edit")) + 20;
        // The + 1 and the 31 allow for inclusive edges. With an inner right edge of 281 and a
        // width of 84 the button covers 198 to 281; with a bottom of 185 and a height of 32 it
        // covers 154 to 185.
        const QRect del(inner.right() - deleteW + 1, inner.bottom() - 31, deleteW, 32);
        const QRect edit(del.left() - 8 - editW, del.top(), editW, 32);
        // Positions are worked out for left-to-right reading, and place() then gets the layout
        // direction. paint() sends its own boxes through the same function, so buttons and texts
        // follow one rule.
        return {{place(edit, option.rect, option.direction), UnitsScreen::Edit, tk("edit")},
                {place(del, option.rect, option.direction), UnitsScreen::Delete, tk("delete")}};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const UnitModel& unit = m_model->unit(index.row());
        const Qt::LayoutDirection dir = option.direction;
        paintCardFace(p, option.rect, QPen(QColor(0xE8, 0xE8, 0xE8), 1));
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect inner = option.rect.adjusted(18, 18, -18, -14);
        const auto at = [&](const QRect& logical) { return place(logical, option.rect, dir); };
        const QString business = tk("business_number").arg(unit.branchId);
        const QFont pillFont = pixelFont(12, QFont::DemiBold);
        const int pw = QFontMetrics(pillFont).horizontalAdvance(business) + 20;
        // The pill is sized by its text and fixed to the inner right edge before the name is laid
        // out, because the name gets what is left over.
        const QRect pill(inner.right() - pw + 1, inner.top() + 2, pw, 24);
        p->setPen(Qt::NoPen);
        p->setBrush(QColor(0xE3, 0xF2, 0xFD));
        p->drawRoundedRect(at(pill), 12, 12);
        p->setFont(pillFont);
        p->setPen(Theme::info);
        p->drawText(at(pill), Qt::AlignCenter, business);

        const QFont nameFont = pixelFont(18, QFont::Bold);
        // The name stops 8 px short of the pill. With an inner left of 18 and a pill starting at
        // 182, it gets 182 - 8 - 18 = 156 px and is elided beyond that.
        const QRect nameBox(inner.left(), inner.top(), pill.left() - 8 - inner.left(), 28);
        p->setFont(nameFont);
        p->setPen(QColor(0x21, 0x21, 0x21));
        p->drawText(at(nameBox), int(QStyle::visualAlignment(dir, Qt::AlignLeft) | Qt::AlignVCenter),
                    elide(nameFont, unit.unit_name, nameBox.width()));

        drawIconText(p, at(QRect(inner.left(), inner.top() + 40, inner.width(), 24)), Icons::Kind::Sync, 16,
                     tk("updated_colon") + UnitTableModel::dateText(unit.updatedAt), Theme::muted,
                     pixelFont(13), dir);

        const QList<ActionSpot> buttons = spots(option, index);
        drawIconText(p, buttons.at(0).rect.adjusted(10, 0, -10, 0), Icons::Kind::Edit, 18,
                     tk("edit"), kEditColor, buttonFont(), dir);
        drawIconText(p, buttons.at(1).rect.adjusted(10, 0, -10, 0), Icons::Kind::Delete, 18,
                     tk("delete"), kDeleteColor, buttonFont(), dir);
        p->restore();
    }

private:
    // Used both for measuring in spots() and for drawing in paint(); with different fonts the
    // labels might not fit their buttons.
    static QFont buttonFont() { return pixelFont(13, QFont::DemiBold); }
    const UnitTableModel* m_model;
};

} // namespace

// ---- UnitTableModel ------------------------------------------------------------

UnitTableModel::UnitTableModel(UnitController* units, QObject* parent)
    : RefreshingTableModel(ColumnCount, parent)
    , m_units(units)
{
    // Both signals lead to scheduleRefresh rather than straight to reload(), which leaves the
    // refresh steps to the base class.
    connect(units, &UnitController::unitsChanged, this, &UnitTableModel::scheduleRefresh);
    connect(units, &UnitController::searchQueryChanged, this, &UnitTableModel::scheduleRefresh);
    // Filled here so that the views have rows before the first signal arrives.
    m_rows = units->filteredUnits();
}

// Replaces the whole list, so a reference obtained from unit() must not be kept across a refresh.
void UnitTableModel::reload()
{
    m_rows = m_units->filteredUnits();
}

QString UnitTableModel::dateText(const QString& updatedAt)
{
    if (updatedAt.isEmpty())
        return QStringLiteral("-");
    const QDateTime t = TimeUtil::parse(updatedAt);
    // The English locale is fixed, so month names do not follow the chosen language: 5 March 2024
    // reads "Mar 05, 2024".
    return t.isValid() ? QLocale(QLocale::English).toString(t.date(), QStringLiteral("MMM dd, yyyy")) : updatedAt;
}

QVariant UnitTableModel::data(const QModelIndex& index, int role) const
{
    // The row is compared with the current list because an index may come from before a refresh
    // that shortened it.
    if (!index.isValid() || index.row() >= m_rows.size() || role != Qt::DisplayRole)
        return {};
    const UnitModel& u = m_rows.at(index.row());
    switch (index.column()) {
    case Name:
        return u.unit_name;
    case Business:
        return tk("business_number").arg(u.branchId);
    case Updated:
        return dateText(u.updatedAt);
    default:
        return {};
    }
}

QVariant UnitTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The keys stand in the order of the Column enum and must be moved with it. The static array
    // holds keys and not translations, so tk() is asked on each call.
    static const char* titles[] = {"unit_name", "business_id", "updated_at", "actions"};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
        return tk(titles[section]);
    if (role == Qt::TextAlignmentRole)
        return int(ItemViews::headingAlignment(Qt::AlignLeft));
    return {};
}

// ---- UnitDialog ----------------------------------------------------------------

UnitDialog::UnitDialog(UnitController* units, const std::optional<UnitModel>& unit, QWidget* parent)
    : QDialog(parent)
    , m_units(units)
    , m_unit(unit)
{
    setObjectName(QStringLiteral("unitDialog"));
    setModal(true);
    const QString title = unit ? tk("update_unit") : tk("add_new_unit");
    setWindowTitle(title);
    // The selector uses the object name set above, which keeps the white background from being
    // applied to child widgets.
    setStyleSheet(QStringLiteral("#unitDialog { background: white; }"));
    setMaximumWidth(600);
    resize(520, sizeHint().height());
    const DialogFrame::Parts frame = DialogFrame::make(this);
    // DialogFrame::make has to run first, because layout() is dereferenced here.
    layout()->setContentsMargins(24, 20, 24, 20);
    auto* v = new QVBoxLayout(frame.body);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(16);
    v->addWidget(UiKit::dialogTitleRow(title, this));
    m_name = UiKit::labeledField(tk("unit_name"), Icons::Kind::Category);
    m_name.edit->setObjectName(QStringLiteral("unitName"));
    if (unit)
        m_name.edit->setText(unit->unit_name);
    // Return in the name field saves directly. Both buttons have auto-default switched off, since
    // QDialog could otherwise click one of them on the same key press and cancel or save again.
    connect(m_name.edit, &QLineEdit::returnPressed, this, &UnitDialog::save);
    v->addWidget(m_name.holder);
    v->addStretch(1);
    m_saveError = UiKit::failureLine();
    frame.foot->addWidget(m_saveError);
    QHBoxLayout* buttons = frame.buttons;
    buttons->addStretch(1);
    QPushButton* cancel = UiKit::textButton(tk("cancel"), Theme::danger);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    m_save = UiKit::accentButton(unit ? tk("update_unit") : tk("save_unit"));
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_save->setAutoDefault(false);
    connect(m_save, &QPushButton::clicked, this, &UnitDialog::save);
    buttons->addWidget(m_save);
}

QString UnitDialog::saveError() const
{
    // isHidden() reports whether the label itself was hidden, so an error can be read even while
    // the dialog is not on screen.
    return m_saveError->isHidden() ? QString() : m_saveError->text();
}

// Checks the name, writes the unit and closes the dialog. It returns true only for the call that
// stored the unit; a refused name or a failed write returns false and leaves the dialog ready for
// another try.
bool UnitDialog::save()
{
    // Once a unit is stored, a further Return or click does nothing, so it cannot add the same
    // unit twice.
    if (m_saved)
        return false;
    m_saveError->hide();
    // An empty field is refused, and a name longer than the documents have
    // room for; blanks pass and are trimmed away.
    const QString typed = m_name.edit->text();
    // The length is checked on the trimmed text, as that is what gets stored. An accepted name
    // sets an empty error, which also clears the one from an earlier try.
    m_name.setError(typed.isEmpty() ? tk("required") : TooLong::check({{tk("unit_name"), typed.trimmed()}}).error());
    if (!m_name.errorText().isEmpty())
        return false;
    UnitModel u;
    // An edit keeps the unit's id so that the update addresses the existing unit; a new unit gets
    // a fresh one.
    u.id = m_unit ? m_unit->id : UniqueIdGenerator::generate();
    u.server_id = ServerIdGenerator::generate();
    u.branchId = Session::instance().branchId();
    u.unit_name = m_name.edit->text().trimmed();
    u.sync_status = QStringLiteral("pending");
    u.is_deleted = 0;
    u.updatedAt = TimeUtil::nowUtcIso();
    const Outcome stored = m_unit ? m_units->updateUnit(u) : m_units->addUnit(u);
    if (!stored) {
        // A failure without a text of its own still shows a general message, so the error line
        // does not appear blank.
        m_saveError->setText(stored.error().isEmpty() ? tk("unit_not_saved") : stored.error());
        m_saveError->show();
        return false;
    }
    m_saved = true;
    // The toast goes to the parent because this dialog closes right after; it is shown on the
    // dialog itself only when there is no parent.
    ToastHelper::showSuccessToast(m_unit ? tk("unit_updated_successfully")
                                         : tk("unit_added_successfully"),
                                  parentWidget() ? parentWidget() : this);
    accept();
    return true;
}

void UnitDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_name.edit->setFocus(Qt::OtherFocusReason);
}

// ---- UnitsScreen ---------------------------------------------------------------

UnitsScreen::UnitsScreen(QWidget* parent)
    : QWidget(parent)
    , m_units(Registry::find<UnitController>())
{
    ReloadNotice::follow(this, m_units);
    setObjectName(QStringLiteral("unitsScreen"));
    setFocusPolicy(Qt::StrongFocus);
    // The search field starts empty on every visit; so does the list it filters.
    m_units->setSearchQuery(QString());
    // Must follow the query reset above: the model's constructor takes the filtered list at once
    // and would otherwise start with the previous visit's search.
    m_model = new UnitTableModel(m_units, this);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    // buildHeader() also sets m_toggle and m_search, which the connection further down and
    // showEvent() dereference.
    v->addWidget(buildHeader());

    // The list has four entries, as many as the model has columns, so a new column needs an entry
    // here too.
    m_table = new ShareTableView({3, 1, 1, 2}, 60);
    m_table->setObjectName(QStringLiteral("unitsTable"));
    m_table->setModel(m_model);
    m_table->setItemDelegate(new UnitRowDelegate(Edit, this));
    // The column count and aspect ratio are passed as functions, so they are worked out from the
    // screen as it is when the grid asks.
    m_grid = new CardGridView([this] { return ResponsiveGridUtils::calculateCrossAxisCount(this); },
                              [this] { return ResponsiveGridUtils::calculateChildAspectRatio(this); }, 16);
    m_grid->setObjectName(QStringLiteral("unitsGrid"));
    m_grid->setModel(m_model);
    m_grid->setItemDelegate(new UnitCardDelegate(m_model, this));
    // Cards 24 px from the edges: 16 here and the grid's own padding of 8.
    m_body = new CatalogueBody(new EmptyState(Icons::Kind::Category, tk("no_units_found"),
                                                      tk("click_plus_first_unit")),
                               m_table, m_grid, QMargins(16, 16, 16, 16));
    v->addWidget(m_body, 1);
    // The int is the UnitsScreen::Action that a delegate put in its spot, hence the cast back.
    connect(m_body, &CatalogueBody::actionTriggered, this,
            [this](int row, int action) { triggerAction(row, Action(action)); });
    // A search or a deletion can empty the list or fill it again, so the body is chosen anew after
    // each refresh.
    connect(m_model, &UnitTableModel::refreshed, this, &UnitsScreen::updateBody);
    connect(m_toggle, &ViewToggle::requested, this, &UnitsScreen::setGridView);
    updateBody();
}

QWidget* UnitsScreen::buildHeader()
{
    // headerBand sets h through the reference; the widgets below are added to that layout.
    QHBoxLayout* h = nullptr;
    QWidget* header = UiKit::headerBand(h);
    auto* title = new QLabel(tk("units"));
    title->setObjectName(QStringLiteral("screenTitle"));
    title->setStyleSheet(QStringLiteral("font-size: 24px; font-weight: 700;"));
    h->addWidget(title, 1);
    m_toggle = new ViewToggle(this);
    h->addWidget(m_toggle);
    m_search = UiKit::searchField(tk("search_units"), 300);
    m_search->setObjectName(QStringLiteral("searchField"));
    // Each change of the text sets the query at once, with no Return needed.
    connect(m_search, &QLineEdit::textChanged, m_units, &UnitController::setSearchQuery);
    h->addWidget(m_search);
    QPushButton* add = UiKit::accentButton(tk("add_new"), Icons::Kind::Add);
    add->setObjectName(QStringLiteral("addUnitButton"));
    // The lambda drops the bool that clicked carries and lets the default argument ask for a new
    // unit.
    connect(add, &QPushButton::clicked, this, [this] { showAddUnitDialog(); });
    h->addWidget(add);
    return header;
}

void UnitsScreen::setGridView(bool grid)
{
    // Stored before updateBody(), which reads it. The toggle only requests a change; its shown
    // state is set here, so a call from code keeps button and body in step as well.
    m_gridView = grid;
    m_toggle->showGrid(grid);
    updateBody();
}

void UnitsScreen::updateBody()
{
    m_body->showFor(m_gridView);
}

QString UnitsScreen::bodyShown() const
{
    return m_body->shown();
}

void UnitsScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A user already in the search field stays there; otherwise the screen itself takes the focus.
    if (!m_search->hasFocus())
        setFocus(Qt::OtherFocusReason);
}

UnitDialog* UnitsScreen::showAddUnitDialog(const std::optional<UnitModel>& unit)
{
    auto* dialog = new UnitDialog(m_units, unit, this);
    // The dialog deletes itself on closing, so callers may use the returned pointer only while it
    // is open.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

void UnitsScreen::confirmDeleteUnit(const UnitModel& unit)
{
    if (!Dialogs::confirm(this, tk("delete_unit"),
                          tk("delete_unit_question").arg(isolated(unit.unit_name)),
                          tk("cancel"), tk("delete")))
        return;
    // The Outcome is true on success. It stays in scope in the else branch, which shows its error
    // text.
    if (const Outcome deleted = m_units->deleteUnit(unit.id))
        ToastHelper::showInfoToast(tk("unit_deleted"), this);
    else
        ToastHelper::showErrorToast(deleted.error(), this);
}

void UnitsScreen::triggerAction(int row, Action action)
{
    // A view may report a row that a refresh has since removed; such an action is dropped.
    if (row < 0 || row >= m_model->rowCount())
        return;
    // A copy, not a reference: the model can replace its rows while the confirmation is open, and
    // the id is still needed afterwards.
    const UnitModel unit = m_model->unit(row);
    // Whatever is not Edit ends in the delete question, so a new Action value needs its own branch
    // here.
    if (action == Edit)
        showAddUnitDialog(unit);
    else
        confirmDeleteUnit(unit);
}
