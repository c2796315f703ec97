#pragma once
#include "widgets/SuggestionList.h"

#include <QWidget>

#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;

// What the party section shows, read from the till's state on each sync.
struct TillPartyView {
    bool credit = false;
    QString text; // the party field
    QString balance;
    int highlighted = -1;
};

// The first card of both tills: Credit | Cash, the party (searched by name or
// phone while on credit, its suggestions floating under the field), the
// party's balance and the day. Each till names its party and answers from
// its own state; the section passes every edit on as a signal.
class TillPartySection : public QWidget {
    Q_OBJECT
public:
    struct Config {
        QString label;     // "Customer", "Supplier"
        QString fieldName; // the party field's object name
        // The person and wallet icons, and a clear button while there is text.
        bool decorated = false;
        // In cash mode the field is greyed out, not only read-only.
        bool disabledWhileCash = false;
        // A till left open over midnight turns to the new day by itself.
        bool dateFollowsClock = false;
        std::function<TillPartyView()> view;
        std::function<int()> count;
        SuggestionModel::RowFn row;
        // Enter in the field: true when the till took it.
        std::function<bool(QLineEdit* field)> enter;
        // An arrow moved the highlight one step (-1 up, +1 down): true keeps it in view.
        std::function<bool(int)> move;
    };

    TillPartySection(Config config, QWidget* parent);

    // A suggested party: its name over its phone and balance.
    static SuggestionRow row(const QString& name, const QString& phone, double balance);

    void sync();
    QLineEdit* field() const { return m_field; }
    SuggestionList* suggestions() const;

signals:
    void creditChosen(bool credit);
    void textEdited(const QString& text);
    void clearRequested();
    void chosen(int row);

private:
    void showDate();

    Config m_config;
    QPushButton* m_credit;
    QPushButton* m_cash;
    QLineEdit* m_field;
    QAction* m_clear = nullptr;
    QLineEdit* m_balance;
    QLabel* m_date;
    LazySuggestionList* m_suggestions;
};
