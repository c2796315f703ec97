#pragma once
#include "sales/SaleListView.h"
#include "sales/ui/SaleListViews.h"
#include "widgets/Icons.h"
#include "widgets/ListPage.h"
#include "widgets/ListWindowModel.h"

#include <array>

class QLabel;

// The list page the sales and returns lists share: a title bar, the empty
// state while the table holds no record, else the three totals, "Recent ..."
// with the view buttons and the search, and the records as a grid of cards
// (two to four columns by the window's width) or a table, both drawn by
// delegates over one list window model. It opens as a grid.
class SaleListPage : public ListPage {
    Q_OBJECT
public:
    struct Texts {
        QString title;
        QString newButton; // empty: no button
        Icons::Kind emptyIcon = Icons::Kind::Receipt;
        QString emptyLine, emptyHint, emptyButton;
        std::array<QString, 3> totals;
        std::array<Icons::Kind, 3> totalIcons {};
        QString section, searchHint, noMatch;
        QStringList headings;
        QList<int> shares;
    };

    // Columns of the grid for a window that wide: above 1600 four, above 1200 three, else two.
    static int gridColumns(int windowWidth);

    QLabel* totalValue(int i) const { return m_totalValues.at(i); }
    // What a row's or card's button or a tap asks for.
    void trigger(int row, int action);
    // A cell as the table shows it, a card as the grid shows it.
    QVariant cell(int row, int column, int role) const;
    virtual SaleCard card(int row) const = 0;

signals:
    // The totals over the rows let through were read and are shown.
    void totalsShown();

protected:
    SaleListPage(Texts texts, QWidget* parent);
    // Builds the page over the list's rows once the subclass is set up; sums:
    // what its totals add up.
    void build(const ListQuery& query, QList<ListColumn> columns, const SaleListSums& sums,
               QList<ListButton> rowButtons, int rowTap, int cardTap);
    const Texts& pageTexts() const { return m_texts; }

    virtual void act(int row, int action) = 0;
    virtual void createNew() {}

private:
    QWidget* buildTotals();
    // Until the first figures arrive the tiles stay blank; later ones replace
    // the figures shown, so a refresh never blinks them.
    void showTotals();

    Texts m_texts;
    bool m_warns = false;
    std::array<QLabel*, 3> m_totalValues {};
};

// The page over one header table's live records (sales or return records):
// the rows are read by the list window as they come into view, a write or a
// push refreshes them in place, and each showing pulls the records and sends
// the pending ones and their lines.
template <class Record, class Controller>
class SaleListPageOf : public SaleListPage {
public:
    SaleCard card(int row) const override { return cardOf(record(row)); }

protected:
    SaleListPageOf(Texts texts, Controller* controller, SaleListSums sums, QWidget* parent)
        : SaleListPage(std::move(texts), parent)
        , m_controller(controller)
        , m_sums(std::move(sums))
    {
    }
    // A cell and a card of a record as shown.
    virtual QVariant cellOf(const Record& record, int column, int role) const = 0;
    virtual SaleCard cardOf(const Record& record) const = 0;
    virtual void actOn(const Record& record, int action) = 0;

    // Builds the page once the subclass is set up, and follows the records.
    void build(QList<ListButton> rowButtons, int rowTap, int cardTap)
    {
        SaleListPage::build(SaleListView::query(m_controller->table().table), columns(), m_sums,
                            std::move(rowButtons), rowTap, cardTap);
        // A sync mark (rowsMarked) changes nothing the list shows: it is not followed.
        connect(m_controller, &Controller::rowsChanged, this, [this] { refreshInPlace(); });
        m_controller->downloadSalesFromServer();
        m_controller->uploadPendingSalesViaSocket();
        m_controller->lines()->uploadPendingSalesDetailsViaSocket();
    }
    // Reads the rows shown and the totals again, the view staying where it was.
    void refreshInPlace() { model()->refresh(); }
    Record record(int row) const { return Record::fromMap(model()->rowAt(row)); }
    void act(int row, int action) override { actOn(record(row), action); }

    Controller* m_controller;

private:
    QList<ListColumn> columns()
    {
        QList<ListColumn> out;
        for (int c = 0; c < pageTexts().headings.size(); ++c)
            out << ListColumn{pageTexts().headings.at(c), [this, c](const sql::Row& row, int role) {
                                  return cellOf(Record::fromMap(row), c, role);
                              }};
        return out;
    }

    SaleListSums m_sums;
};
