/*
 * Builds the party card of a till and keeps it in step with state that the till owns. User input
 * leaves as signals or through the config's callbacks, and nothing is stored here. The till then
 * calls sync, which reads one TillPartyView and sets the widgets from it. A change in the till's
 * state therefore shows only after the next sync.
 */
#include "parties/ui/TillPartySection.h"

#include "core/Constants.h"
#include "core/Money.h"
#include "widgets/Theme.h"
#include "widgets/TillFields.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

// The config has been moved into m_config by the time the body runs, so the body must read the
// member and not the parameter. The object name comes from the label: "Customer" gives
// "customerSection".
TillPartySection::TillPartySection(Config config, QWidget* parent) : QWidget(parent), m_config(std::move(config))
{
    setObjectName(m_config.label.toLower() + QStringLiteral("Section"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    auto* row = new QHBoxLayout();
    row->setSpacing(12);
    m_credit = TillFields::toggle(QStringLiteral("Credit"), QStringLiteral("creditButton"), this);
    m_cash = TillFields::toggle(QStringLiteral("Cash"), QStringLiteral("cashButton"), this);
    auto* toggle = new QHBoxLayout();
    toggle->setSpacing(0);
    toggle->addWidget(m_credit);
    toggle->addWidget(m_cash);
    auto* toggleBox = new QVBoxLayout();
    toggleBox->addSpacing(16);
    toggleBox->addLayout(toggle);
    row->addLayout(toggleBox);

    const TillFields::Labelled party = TillFields::make(m_config.label, m_config.fieldName, this);
    m_field = party.edit;
    // m_clear exists only in a decorated section and stays null otherwise, which is why sync tests
    // it before use.
    if (m_config.decorated) {
        m_field->addAction(Icons::icon(Icons::Kind::Person, Theme::muted, 18), QLineEdit::LeadingPosition);
        m_clear = m_field->addAction(Icons::icon(Icons::Kind::Close, Theme::muted, 18), QLineEdit::TrailingPosition);
        m_clear->setObjectName(QStringLiteral("clear") + m_config.label);
        connect(m_clear, &QAction::triggered, this, &TillPartySection::clearRequested);
    }
    row->addWidget(party.box, 2);

    const TillFields::Labelled balance = TillFields::make(QStringLiteral("Balance"), QStringLiteral("balanceField"), this);
    m_balance = balance.edit;
    m_balance->setReadOnly(true);
    m_balance->setEnabled(false);
    if (m_config.decorated)
        m_balance->addAction(Icons::icon(Icons::Kind::Wallet, Theme::muted, 18), QLineEdit::LeadingPosition);
    row->addWidget(balance.box, 1);
    column->addLayout(row);

    m_date = new QLabel(this);
    m_date->setObjectName(QStringLiteral("dateLabel"));
    m_date->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_date->setStyleSheet(QStringLiteral("color: #616161;"));
    column->addWidget(m_date);
    showDate();
    // The timer fires every 30 × 1000 ms, so after midnight the new day shows within about half a
    // minute even if nobody touches the till.
    if (m_config.dateFollowsClock) {
        auto* clock = new QTimer(this);
        clock->setInterval(30 * 1000);
        connect(clock, &QTimer::timeout, this, &TillPartySection::showDate);
        clock->start();
    }

    // Has to come after the party field is made, because the list is attached to it.
    m_suggestions = new LazySuggestionList(Icons::Kind::Person, 0.7, m_config.count, m_config.row, m_field);

    connect(m_credit, &QPushButton::clicked, this, [this] { emit creditChosen(true); });
    connect(m_cash, &QPushButton::clicked, this, [this] { emit creditChosen(false); });
    // textEdited fires for typing only, not for text set by code. With textChanged, the text
    // written by sync would come back to the till as if the user had typed it.
    connect(m_field, &QLineEdit::textEdited, this, &TillPartySection::textEdited);
    connect(m_suggestions, &LazySuggestionList::chosen, this, &TillPartySection::chosen);
    // Makes one handler per arrow key: the till moves its own highlight first, and the list
    // scrolls only if the till answers true.
    const auto step = [this](int by) {
        return [this, by] {
            if (m_config.move(by))
                m_suggestions->scrollToHighlighted();
        };
    };
    TillFields::onKeys(m_field, [this] { return m_config.enter(m_field); }, step(-1), step(+1));
}

SuggestionList* TillPartySection::suggestions() const
{
    return m_suggestions->list();
}

// Phone and balance share the second text, split by a line break: phone 123 gives "Phone: 123"
// with the balance on the line below.
SuggestionRow TillPartySection::row(const QString& name, const QString& phone, double balance)
{
    return {name, QStringLiteral("Phone: ") + phone + QStringLiteral("\nBalance: ") + Money::fromDouble(balance).plain(),
            false};
}

// One view is read for the whole pass, so all parts show the same moment. With credit false, Cash
// is checked, the party field is read-only and the clear button is hidden even if there is text;
// on credit that button appears once the text is not empty.
void TillPartySection::sync()
{
    const TillPartyView v = m_config.view();
    m_credit->setChecked(v.credit);
    m_cash->setChecked(!v.credit);
    m_field->setReadOnly(!v.credit);
    if (m_config.disabledWhileCash)
        m_field->setEnabled(v.credit);
    TillFields::show(m_field, v.text);
    if (m_clear)
        m_clear->setVisible(v.credit && !v.text.isEmpty());
    TillFields::show(m_balance, v.balance);
    m_suggestions->refresh(v.highlighted);
    // Sections that don't follow the clock keep the day they were created with.
    if (m_config.dateFollowsClock)
        showDate();
}

void TillPartySection::showDate()
{
    m_date->setText(QStringLiteral("Date: ") + Constants::dateformate());
}
