#pragma once
#include "core/ListWindow.h"
#include "parties/ui/PartyDisplay.h"
#include "widgets/ListPage.h"

class PartyListModel;

// The list page both party pages share: a header (title, view switch, sync
// indicator, search, add), then the parties as a table of 60-pixel rows or a
// grid of cards, or the empty state (also when the search finds nobody).
// Ctrl+G and Ctrl+L switch the view; the page opens as a table with an empty
// search.
class PartyListScreen : public ListPage {
    Q_OBJECT
public:
    enum Action { Payments, Ledger, Edit, Delete };
    struct Texts {
        QString title, searchHint, add, emptyLine, emptyHint;
        QStringList headings;   // name, phone, address, balance, actions
        QStringList actionTips; // payment, edit, delete
    };

    PartyListModel* model() const { return m_model; }
    // What a row's button, a card's button or a tap asks for.
    void trigger(int row, Action action);

protected:
    PartyListScreen(PartyDisplay::Kind kind, Texts texts, QWidget* parent);
    // Builds the page; subclasses call it once they are set up.
    void build(QWidget* syncIndicator);
    // The list is read again in place (a write, a booking, a download).
    void refresh();

    // The live parties the page lists, searched by name and phone.
    virtual ListQuery listQuery() const = 0;
    virtual PartyDisplay::Row partyOf(const sql::Row& row) const = 0;
    virtual void addParty() = 0;
    virtual void act(Action action, const PartyDisplay::Row& party) = 0;
    // The delete question; true when the user confirmed.
    bool confirmDelete(const QString& title, const PartyDisplay::Row& party);

private:
    PartyDisplay::Kind m_kind;
    Texts m_texts;
    PartyListModel* m_model = nullptr;
};
