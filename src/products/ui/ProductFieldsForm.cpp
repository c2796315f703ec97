/*
 * Lays out the input fields of a product, checks what was typed, turns it into a ProductsModel,
 * and frames it all in a dialog that stores through commit(). The fields live in m_fields under
 * their Field value, and wrap() fills a slot before anything else may use it. Typing a price
 * recomputes the margin; typing a unit asks the UnitController for matches and reopens the
 * completer's list. The event filter turns Enter into a walk through the fields to the save
 * button. save() validates first, commits next, and closes the dialog only when both succeed.
 */
#include "products/ui/ProductFieldsForm.h"

#include "i18n/I18n.h"
#include "i18n/TooLong.h"
#include "core/Money.h"
#include "core/NumberInput.h"
#include "core/Constants.h"
#include "core/Session.h"
#include "products/UnitController.h"
#include "products/WeightPricing.h"
#include "widgets/DialogFrame.h"
#include "widgets/FieldFocus.h"
#include "widgets/FormKeys.h"
#include "widgets/Theme.h"
#include "widgets/UiKit.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringListModel>
#include <QStyle>
#include <QVBoxLayout>

#include <limits>

using Kind = Icons::Kind;

namespace {
// The order Enter walks through the fields; Margin is not in it.
constexpr ProductFieldsForm::Field kChain[] = {
    ProductFieldsForm::Name,          ProductFieldsForm::ItemCode,  ProductFieldsForm::Brand,
    ProductFieldsForm::Category,      ProductFieldsForm::Manufacturer, ProductFieldsForm::PurchasePrice,
    ProductFieldsForm::SalePrice,     ProductFieldsForm::Quantity,  ProductFieldsForm::LowAlert,
    ProductFieldsForm::Unit,
};

bool isEnter(QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    // The main Enter key and the keypad's are different key codes in Qt, so both are compared. The
    // cast is valid only because the event type was checked first.
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Why an item code is refused ("" when it is accepted). It is stored as a
// 64-bit integer: a longer run of digits is a whole number, but too large.
QString codeRefusal(const QString& code)
{
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    if (code.isEmpty() || UiKit::readWhole(code))
        return {};
    // Only a code that readWhole could not read gets here. "12a" fails the pattern and is told to
    // be a whole number, while 9223372036854775808, one above the largest 64-bit value, matches it
    // and is told it is too large.
    if (!digits.match(code).hasMatch())
        return tk("item_code_whole_number");
    return tk("item_code_too_large").arg(std::numeric_limits<qint64>::max());
}

QHBoxLayout* pairRow(QWidget* a, QWidget* b)
{
    auto* h = new QHBoxLayout;
    h->setSpacing(16);
    // Equal stretch gives both halves the same width, and top alignment keeps them level when one
    // grows taller than the other.
    h->addWidget(a, 1, Qt::AlignTop);
    h->addWidget(b, 1, Qt::AlignTop);
    return h;
}
} // namespace

// The form keeps generateCode and calls it at each press of the button, so whatever it captures
// must live as long as the form.
ProductFieldsForm::ProductFieldsForm(std::function<QString()> generateCode, QWidget* parent)
    : QWidget(parent)
    , m_generateCode(std::move(generateCode))
{
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(14);

    // Product name beside the item code and its "Generate" button (3 : 1).
    auto* codeHalf = new QWidget;
    auto* ch = new QHBoxLayout(codeHalf);
    ch->setContentsMargins(0, 0, 0, 0);
    ch->setSpacing(8);
    ch->addWidget(wrap(ItemCode, tk("item_code"), Kind::QrCode), 3, Qt::AlignTop);
    m_generate = UiKit::outlinedButton(tk("generate"), Kind::Sync);
    m_generate->setObjectName(QStringLiteral("generateCode"));
    m_generate->setMinimumHeight(52);
    // A click leaves the keyboard focus in the field being edited, and Tab passes the button by.
    m_generate->setFocusPolicy(Qt::NoFocus);
    connect(m_generate, &QPushButton::clicked, this, [this] { setText(ItemCode, m_generateCode()); });
    ch->addWidget(m_generate, 1, Qt::AlignTop);
    v->addLayout(pairRow(wrap(Name, tk("product_name"), Kind::ShoppingBag), codeHalf));
    v->addLayout(pairRow(wrap(Brand, tk("brand"), Kind::Brand),
                         wrap(Category, tk("category"), Kind::Category)));
    v->addWidget(wrap(Manufacturer, tk("manufacturer"), Kind::Store));
    v->addLayout(pairRow(wrap(PurchasePrice, tk("purchase_price"), Kind::Payments),
                         wrap(SalePrice, tk("sale_price"), Kind::Sell)));
    // Weighed products keep both prices per kilogram; the tills price by it.
    auto* perKilogram = new QLabel(tk("prices_per_kilogram"));
    perKilogram->setObjectName(QStringLiteral("perKilogramNote"));
    perKilogram->setWordWrap(true);
    perKilogram->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::info.name()));
    perKilogram->setVisible(false);
    // It comes while the unit is typed: the fields below it, the unit's among
    // them, keep their place.
    DialogFrame::keepRoom(perKilogram);
    v->addWidget(perKilogram);
    v->addLayout(pairRow(wrap(Margin, tk("margin"), Kind::TrendingUp),
                         wrap(Quantity, tk("quantity"), Kind::Product)));
    v->addLayout(pairRow(wrap(LowAlert, tk("low_quantity_alert"), Kind::Warning),
                         wrap(Unit, tk("unit"), Kind::Sell, tk("select_unit"))));

    // The user can't edit the margin, as it follows from the two prices; setText() can still fill
    // it from code.
    UiKit::setReadOnly(m_fields[Margin]);
    for (Field f : {ItemCode})
        field(f)->setInputMethodHints(Qt::ImhDigitsOnly);
    for (Field f : {PurchasePrice, SalePrice, Quantity, LowAlert}) {
        field(f)->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        FieldFocus::selectsNumbers({field(f)});
    }
    // These starting texts are set before the price handlers are connected, so building the form
    // doesn't trigger a recomputation.
    for (Field f : {PurchasePrice, SalePrice, Margin, Quantity})
        field(f)->setText(QStringLiteral("0.00"));
    field(LowAlert)->setText(QStringLiteral("10"));
    for (Field f : {PurchasePrice, SalePrice})
        connect(field(f), &QLineEdit::textChanged, this, [this] {
            // Text set through setText() is skipped here, so loading a product's prices can't
            // overwrite the margin loaded with them. Typing, or a direct setText on the line edit,
            // does recompute it.
            if (!m_filling)
                recomputeMargin();
        });

    m_suggestions = new QStringListModel(this);
    m_completer = new QCompleter(m_suggestions, this);
    // The popup shows the model as it is, because unitSuggestions() has already done the filtering
    // and may add the chosen unit even when it doesn't match the text.
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setMaxVisibleItems(7); // about 200 px
    // The completer is only positioned at the field, not installed in it, so the popup opens when
    // this class calls complete().
    m_completer->setWidget(field(Unit));
    m_completer->popup()->setObjectName(QStringLiteral("unitSuggestions"));
    connect(m_completer, qOverload<const QString&>(&QCompleter::activated), this,
            [this](const QString& name) { chooseUnit(name); });
    // Only typing should search and open the popup, hence textEdited. The per-kilogram note below
    // uses textChanged, so it also follows a unit that was loaded or picked from the list.
    connect(field(Unit), &QLineEdit::textEdited, this, &ProductFieldsForm::unitTextChanged);
    connect(field(Unit), &QLineEdit::textChanged, perKilogram,
            [perKilogram](const QString& unit) { perKilogram->setVisible(WeightPricing::perKilogram(unit)); });
}

QWidget* ProductFieldsForm::wrap(Field f, const QString& label, Icons::Kind icon, const QString& hint)
{
    const UiKit::LabeledField lf = UiKit::labeledField(label, icon, hint);
    lf.edit->setObjectName(QStringLiteral("field_") + QString::number(int(f)));
    // The filter is what brings Enter and the focus events of each field to eventFilter().
    lf.edit->installEventFilter(this);
    m_fields[size_t(f)] = lf;
    return lf.holder;
}

QString ProductFieldsForm::text(Field f) const
{
    return field(f)->text();
}

void ProductFieldsForm::setText(Field f, const QString& text)
{
    // Filling a field is no typing: the margin keeps what it shows.
    m_filling = true;
    // The line edit emits textChanged before this call returns, so the flag is still set when the
    // price handler looks at it.
    field(f)->setText(text);
    m_filling = false;
}

// Copies the texts as typed, without trimming. The item code and the quantity are not among them:
// a caller that stores those has to take them from text().
ProductsModel ProductFieldsForm::productFields() const
{
    ProductsModel p;
    p.item_name = text(Name);
    p.brand = text(Brand);
    p.category = text(Category);
    p.manufacture = text(Manufacturer);
    p.p_price = UiKit::readDecimal(text(PurchasePrice));
    p.s_price = UiKit::readDecimal(text(SalePrice));
    p.margin = UiKit::readDecimal(text(Margin));
    // The fallback equals the field's starting value. validate() refuses an alert that can't be
    // read, so it matters only when this is called without that check.
    p.low_quantity_threshold = UiKit::readDecimal(text(LowAlert)).value_or(10.0);
    p.unit = text(Unit);
    p.date = Constants::dateformate();
    // With nobody signed in, branchId keeps the model's default.
    if (const auto& user = Session::instance().current())
        p.branchId = user->branchId;
    p.sync_status = QStringLiteral("pending");
    return p;
}

// Runs its checks to the end instead of stopping at the first failure, so one press of the save
// button can show the messages of several fields.
bool ProductFieldsForm::validate()
{
    // A name of blanks passes, as typed.
    const QString name = text(Name).isEmpty() ? tk("required") : QString();
    const QString alert = text(LowAlert);
    // An empty field is "required", "abc" is "must be a number", and "10" leaves the message
    // empty.
    const QString alertError = alert.isEmpty()                        ? tk("required")
                             : !UiKit::readDecimal(alert) ? tk("must_be_a_number")
                                                               : QString();
    // Item codes are whole numbers: letters are refused, not swapped for a generated code.
    const QString codeError = codeRefusal(text(ItemCode).trimmed());
    m_fields[Name].setError(name);
    m_fields[LowAlert].setError(alertError);
    m_fields[ItemCode].setError(codeError);
    // Texts longer than the invoices and reports have room for.
    bool fit = true;
    for (const auto& [f, label] : {std::pair{Name, "product_name"}, {Brand, "brand"}, {Category, "category"},
                                   {Manufacturer, "manufacturer"}, {Unit, "unit"}}) {
        const QString tooLong = TooLong::check({{tk(label), text(f)}}).error();
        if (!tooLong.isEmpty())
            m_fields[f].setError(tooLong);
        // Once a text is too long, fit stays false, whatever the later fields hold.
        fit = fit && tooLong.isEmpty();
    }
    // A number field that holds no number is refused, never saved as 0.
    bool numbers = true;
    // The margin is checked although it is read-only, because setText() can put any text into it.
    for (const Field f : {PurchasePrice, SalePrice, Margin, Quantity}) {
        const auto read = NumberInput::read(text(f));
        m_fields[f].setError(read ? QString() : read.error());
        numbers = numbers && read.ok();
    }
    return name.isEmpty() && alertError.isEmpty() && codeError.isEmpty() && numbers && fit;
}

QString ProductFieldsForm::error(Field f) const
{
    return m_fields[size_t(f)].errorText();
}

void ProductFieldsForm::recomputeMargin()
{
    // The margin is an amount, not a percentage: bought at 80 and sold at 100 gives 20, and
    // selling below cost gives a negative one. A price that can't be read counts as 0, so the
    // margin stays defined while a field is being retyped.
    const Money p = Money::fromDouble(UiKit::readDecimal(text(PurchasePrice)).value_or(0.0));
    const Money s = Money::fromDouble(UiKit::readDecimal(text(SalePrice)).value_or(0.0));
    setText(Margin, (s - p).plain());
}

void ProductFieldsForm::loadUnits(UnitController* units, const QString& productUnit)
{
    // Only the pointer is kept, and later typing uses it, so the controller must outlive the
    // form's use.
    m_units = units;
    // The field starts from the unit shown, so the suggestions must too.
    units->setSearchQuery(QString());
    m_unitList = units->filteredUnits();
    m_selected.reset();
    if (!productUnit.isEmpty()) {
        // Looks through the full list, not the filtered one, and takes the first unit whose name
        // matches exactly, case included.
        for (const UnitModel& u : units->units()) {
            if (u.unit_name == productUnit) {
                m_selected = u;
                break;
            }
        }
        // chooseUnit() searches only m_unitList, so the product's own unit is added when the
        // filter left it out. Otherwise picking it again would not find its model.
        if (m_selected && std::none_of(m_unitList.cbegin(), m_unitList.cend(),
                                       [&](const UnitModel& u) { return u.unit_name == productUnit; }))
            m_unitList.prepend(*m_selected);
        // A unit that is no longer in the list is still the product's: shown and kept.
        setText(Unit, productUnit);
    }
    refreshSuggestions();
}

void ProductFieldsForm::unitTextChanged(const QString& text)
{
    // Before loadUnits() there is no controller, and the list simply stays as it is.
    if (m_units) {
        m_units->setSearchQuery(text);
        m_unitList = m_units->filteredUnits();
    }
    // Only an emptied field drops the chosen unit. While other text is typed it stays selected and
    // is still offered.
    if (text.isEmpty())
        m_selected.reset();
    refreshSuggestions();
    // An open popup is hidden when nothing matches, so no empty list is left hanging under the
    // field.
    if (m_suggestions->rowCount() > 0)
        m_completer->complete();
    else
        m_completer->popup()->hide();
}

QStringList ProductFieldsForm::unitSuggestions() const
{
    // m_unitList can stem from an earlier query, since setText() starts no search, so it is
    // matched again against the current text. The match ignores case and position: "g" finds both
    // "Kg" and "Gram", and an empty text finds every unit in the list.
    const QString needle = text(Unit).toLower();
    QStringList out;
    for (const UnitModel& u : m_unitList) {
        if (u.unit_name.toLower().contains(needle))
            out << u.unit_name;
    }
    // With "Kg" chosen and "bo" typed, the list reads "Kg", "Box": the current choice stays on
    // top, and it is not listed twice if it matches anyway.
    if (m_selected && !out.contains(m_selected->unit_name))
        out.prepend(m_selected->unit_name);
    return out;
}

QAbstractItemView* ProductFieldsForm::unitPopup() const
{
    return m_completer->popup();
}

void ProductFieldsForm::refreshSuggestions()
{
    // Replacing the strings resets the model, which also drops the popup's highlighted row.
    m_suggestions->setStringList(unitSuggestions());
}

void ProductFieldsForm::chooseUnit(const QString& name)
{
    // A name without a matching unit leaves m_selected alone but still goes into the field below.
    for (const UnitModel& u : m_unitList) {
        if (u.unit_name == name) {
            m_selected = u;
            break;
        }
    }
    // This sets the text without textEdited, so taking a suggestion doesn't start a new search
    // that would reopen the popup.
    setText(Unit, name);
    m_completer->popup()->hide();
    if (m_save)
        m_save->setFocus(Qt::TabFocusReason);
}

void ProductFieldsForm::focusNext(Field from)
{
    const auto* at = std::find(std::begin(kChain), std::end(kChain), from);
    // Enter in Brand leads to Category. Unit is last in the chain and Margin is not in it, so both
    // lead to the save button, if setSaveButton() has supplied one.
    if (at == std::end(kChain) || at + 1 == std::end(kChain)) {
        if (m_save)
            m_save->setFocus(Qt::TabFocusReason);
        return;
    }
    field(*(at + 1))->setFocus(Qt::TabFocusReason);
}

bool ProductFieldsForm::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    // The test on edit keeps a watched object that is no line edit from matching a slot.
    const auto* at = std::find_if(m_fields.cbegin(), m_fields.cend(),
                                  [edit](const UiKit::LabeledField& lf) { return edit && lf.edit == edit; });
    if (at == m_fields.cend())
        return QWidget::eventFilter(watched, event);
    // wrap() stores each field at the index of its enum value, so the position found here is the
    // Field itself.
    const Field f = Field(at - m_fields.cbegin());
    // Entering the unit field offers the units before anything is typed. The event is not
    // consumed, so the line edit still handles its focus as usual.
    if (f == Unit && event->type() == QEvent::FocusIn) {
        refreshSuggestions();
        if (m_suggestions->rowCount() > 0)
            m_completer->complete();
    }
    if (isEnter(event)) {
        // In the unit field Enter takes the highlighted suggestion, if any,
        // and moves on to the save button either way.
        const QModelIndex current = m_completer->popup()->currentIndex();
        // A hidden popup may still have a current row, so visibility is checked too. Without a
        // highlighted row the typed text stays as the unit.
        if (f == Unit && m_completer->popup()->isVisible() && current.isValid())
            chooseUnit(current.data().toString());
        else
            focusNext(f);
        // Enter ends here; passed on, it could reach the dialog and press a default button.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- the dialog frame ----------------------------------------------------------

ProductDialogBase::ProductDialogBase(const QString& title, const QString& saveText,
                                     std::function<QString()> generateCode, QWidget* parent)
    : QDialog(parent)
{
    setModal(true);
    setWindowTitle(title);
    setObjectName(QStringLiteral("productDialog"));
    setStyleSheet(QStringLiteral("#productDialog { background: white; }"));
    // The fields scroll above the buttons: a hint or a message that appears
    // never moves the buttons from under the pointer. Each field's message
    // line keeps its room; beyond that, room for a longer message before they
    // scroll.
    const DialogFrame::Parts frame = DialogFrame::make(this, 48);
    // DialogFrame::make() must have run by now, since layout() is the one it gave the dialog.
    layout()->setContentsMargins(0, 0, 0, 0);
    auto* v = new QVBoxLayout(frame.body);
    v->setContentsMargins(24, 20, 24, 20);
    v->setSpacing(16);
    v->addWidget(UiKit::dialogTitleRow(title, this));
    m_form = new ProductFieldsForm(std::move(generateCode));
    v->addWidget(m_form);
    v->addStretch(1);

    frame.foot->setContentsMargins(24, 0, 24, 0);
    m_saveError = UiKit::failureLine();
    frame.foot->addWidget(m_saveError);
    m_buttonRow = new QWidget;
    auto* buttons = new QHBoxLayout(m_buttonRow);
    buttons->setContentsMargins(24, 8, 24, 20);
    buttons->addStretch(1);
    m_cancel = UiKit::textButton(tk("cancel"), Theme::danger);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(m_cancel);
    m_save = UiKit::accentButton(saveText);
    m_save->setObjectName(QStringLiteral("saveButton"));
    connect(m_save, &QPushButton::clicked, this, &ProductDialogBase::save);
    buttons->addWidget(m_save);
    frame.buttons->addWidget(m_buttonRow);

    // Without this the form has nowhere to send the focus after the last field or a chosen unit.
    m_form->setSaveButton(m_save);
    // Enter belongs to the fields' chain; on the focused save button it presses it.
    FormKeys::walk(this);
    // As wide as 800 px allows; the frame gives it the height the fields need.
    const int width = parent ? qMin(800, parent->window()->width() - 48) : 800;
    // A parent window 700 px wide gives 652, one of 500 px gives 452 and is raised to 480, and no
    // parent gives 800.
    resize(qMax(480, width), height());
}

void ProductDialogBase::addLeadingButton(QPushButton* button)
{
    // Position 0 lies before the stretch, so the button sits at the left edge while cancel and
    // save stay on the right. A second call puts its button left of the first.
    static_cast<QHBoxLayout*>(m_buttonRow->layout())->insertWidget(0, button);
}

QString ProductDialogBase::saveError() const
{
    // isHidden() tells whether the line itself was hidden, so the answer is right even when the
    // dialog is not on screen.
    return m_saveError->isHidden() ? QString() : m_saveError->text();
}

bool ProductDialogBase::save()
{
    // One dialog stores one product, however often the button is pressed.
    if (m_saved)
        return false;
    // The message of a failed attempt goes away before the next one starts.
    m_saveError->hide();
    if (!m_form->validate())
        return false;
    if (const Outcome stored = commit(); !stored) {
        // The dialog stays open with everything typed.
        m_saveError->setText(stored.error().isEmpty() ? tk("product_not_saved") : stored.error());
        m_saveError->show();
        return false;
    }
    // Set before accept(), because accept() notifies listeners at once and a save() called from
    // there must already be refused.
    m_saved = true;
    accept();
    return true;
}

void ProductDialogBase::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Comes after the base class has handled the event, so typing starts in the product name.
    m_form->field(ProductFieldsForm::Name)->setFocus(Qt::OtherFocusReason);
}
