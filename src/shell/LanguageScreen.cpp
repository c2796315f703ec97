/*
 * Shows the languages as a scrolling list of focusable rows and applies the one chosen. The rows
 * are plain frames, so the dialog filters their events: keys go through handleRowKey, a mouse
 * release goes to select. Moving the focus also animates the scroll bar, which relies on all rows
 * being the same distance apart. select switches the language and ends by closing the dialog,
 * which then deletes itself.
 */
#include "shell/LanguageScreen.h"

#include "core/AppPaths.h"
#include "i18n/I18n.h"
#include "i18n/LanguageController.h"
#include "core/Registry.h"
#include "widgets/Theme.h"
#include "widgets/Icons.h"
#include "widgets/Responsive.h"
#include "widgets/Toast.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {
constexpr int kRowStep = 70; // the height one row takes in the list
}

LanguageScreen::LanguageScreen(QWidget* parent)
    : QDialog(parent)
    , m_scroll(new QScrollArea(this))
    , m_scrollAnim(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("languageScreen"));
    // accept and reject also trigger this deletion, so the dialog must be created on the heap and
    // not used after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(I18n::text(QStringLiteral("change_language")));
    setFixedWidth(400);
    setMaximumHeight(500);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    auto* title = new QLabel(I18n::text(QStringLiteral("change_language")), this);
    title->setObjectName(QStringLiteral("languageTitle"));
    title->setStyleSheet(QStringLiteral("color:%1; font-size:%2px; font-weight:600;")
                             .arg(Theme::accent.name())
                             .arg(Dimensions::fontSizeLarge()));
    column->addWidget(title);
    column->addSpacing(12);

    auto* list = new QWidget(m_scroll);
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    // 70 - 58 = 12 px between rows, so row i starts at i * 70, which scrollToRow counts on. A new
    // row height has to be changed here and in setFixedHeight together.
    rows->setSpacing(kRowStep - 58);
    const auto& languages = AppLanguages::languages();
    for (int i = 0; i < languages.size(); ++i) {
        const LanguageModel& lang = languages[i];
        auto* row = new QFrame(list);
        row->setObjectName(QStringLiteral("languageRow"));
        // select reads the language code back from this property.
        row->setProperty("code", lang.code);
        // A frame takes no focus by default; without this neither the arrow keys nor the focus
        // style would work.
        row->setFocusPolicy(Qt::StrongFocus);
        row->setCursor(Qt::PointingHandCursor);
        row->setFixedHeight(58);
        row->setStyleSheet(QStringLiteral("#languageRow { border:1px solid %1; border-radius:10px; }"
                                          " #languageRow:focus { background:%2; }")
                               .arg(Theme::accent.name(), Theme::rgba(Theme::accent, 26)));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(12, 8, 12, 8);
        h->setSpacing(12);
        auto* flag = new QLabel(row);
        const QPixmap picture(AppPaths::asset(lang.imagePath));
        flag->setPixmap(picture.isNull() ? QPixmap() : picture.scaledToWidth(40, Qt::SmoothTransformation));
        // The width is held even when the flag picture fails to load, so the names stay lined up.
        flag->setFixedWidth(40);
        auto* name = new QLabel(lang.name, row);
        // Each name stands at the leading edge, whatever its own script's direction.
        name->setAlignment(Qt::AlignVCenter | Qt::AlignAbsolute
                           | (I18n::isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft));
        name->setStyleSheet(QStringLiteral("font-size:%1px; border:none;").arg(Dimensions::fontSizeDefault()));
        auto* arrow = new QLabel(row);
        arrow->setPixmap(Icons::pixmap(Icons::Kind::Forward, Theme::accent, 16));
        h->addWidget(flag);
        h->addWidget(name, 1);
        h->addWidget(arrow);
        row->installEventFilter(this);
        rows->addWidget(row);
        // Positions in m_rows follow the order of the language list and serve as the row numbers
        // in the methods below.
        m_rows << row;
    }
    rows->addStretch(1);
    m_scroll->setWidget(list);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    column->addWidget(m_scroll, 1);

    m_scrollAnim->setDuration(300);
    m_scrollAnim->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_scrollAnim, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { m_scroll->verticalScrollBar()->setValue(v.toInt()); });
}

// Does not block: show returns at once and the result is handled inside select. A null context
// gives a dialog without a parent.
void LanguageScreen::openFrom(QWidget* context)
{
    auto* dialog = new LanguageScreen(context ? context->window() : nullptr);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void LanguageScreen::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // After the first frame: the first language, whatever is in force.
    QTimer::singleShot(0, this, [this] {
        if (!m_rows.isEmpty())
            m_rows.first()->setFocus(Qt::OtherFocusReason);
    });
}

bool LanguageScreen::event(QEvent* event)
{
    // A click outside the dialog closes it: its window loses activation.
    if (event->type() == QEvent::WindowDeactivate && isVisible() && QApplication::activeWindow() != this)
        QTimer::singleShot(0, this, [this] {
            // Tested again one turn later, as the dialog may by then be closed through a choice or
            // be active again. Having the dialog as the timer's context drops the call if it has
            // been deleted.
            if (isVisible() && !isActiveWindow())
                reject();
        });
    return QDialog::event(event);
}

bool LanguageScreen::eventFilter(QObject* watched, QEvent* event)
{
    // A watched object that is no widget casts to null, which is not in the list, so it gives -1
    // and goes to the base class.
    const int row = m_rows.indexOf(qobject_cast<QWidget*>(watched));
    if (row >= 0) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (handleRowKey(row, key->key()))
                return true;
            // Unused keys travel on to the parents; Escape can thus reach QDialog, which closes on
            // it.
            key->ignore();
            return false;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            select(row);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The focus does not wrap round: with three rows, Down on row 2 finds 3 >= 3 and returns false,
// leaving the focus where it is.
bool LanguageScreen::handleRowKey(int row, int key)
{
    if (row < 0 || row >= m_rows.size())
        return false;
    switch (key) {
    case Qt::Key_Down:
        if (row + 1 >= m_rows.size())
            return false;
        m_rows[row + 1]->setFocus(Qt::TabFocusReason);
        scrollToRow(row + 1);
        return true;
    case Qt::Key_Up:
        if (row == 0)
            return false;
        m_rows[row - 1]->setFocus(Qt::BacktabFocusReason);
        scrollToRow(row - 1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        select(row);
        return true;
    default:
        return false;
    }
}

// Brings the row to the top of the view as far as the list allows.
void LanguageScreen::scrollToRow(int row)
{
    QScrollBar* bar = m_scroll->verticalScrollBar();
    m_scrollAnim->stop();
    // Starting from the current position lets quick key presses continue the movement without a
    // jump.
    m_scrollAnim->setStartValue(bar->value());
    // With a maximum of 300, row 3 scrolls to 210, while row 6 would need 420 and stops at 300. A
    // list that fits entirely has a maximum of 0 and stays put.
    m_scrollAnim->setEndValue(qBound(0, row * kRowStep, bar->maximum()));
    m_scrollAnim->start();
}

void LanguageScreen::select(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    const QString code = m_rows[row]->property("code").toString();
    // Looked up before the switch, in the language that was in force.
    const QString done = I18n::text(QStringLiteral("language_changed"));
    // The toast goes to the parent because this dialog is about to close; the dialog itself is
    // used only when there is no parent.
    QWidget* host = parentWidget() ? parentWidget() : this;
    // The controller must already be registered, as the result is used directly.
    Registry::find<LanguageController>()->changeLanguage(code);
    ToastHelper::showSuccessToast(done, host);
    LanguageController::markLanguageSet();
    // Last, because closing also sets off the dialog's deletion.
    accept();
}
