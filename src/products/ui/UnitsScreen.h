#pragma once
#include "products/UnitModel.h"
#include "widgets/ItemViews.h"
#include "widgets/UiKit.h"

#include <QDialog>
#include <QWidget>

#include <optional>

class QLineEdit;
class QPushButton;
class CardGridView;
class CatalogueBody;
class ShareTableView;
class UnitController;
class ViewToggle;

// UnitController::filteredUnits as a table, taken again whenever the units or
// the search query change.
class UnitTableModel : public RefreshingTableModel {
    Q_OBJECT
public:
    enum Column { Name, Business, Updated, Actions, ColumnCount };

    explicit UnitTableModel(UnitController* units, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const UnitModel& unit(int row) const { return m_rows.at(row); }

    // updatedAt as "MMM dd, yyyy" ("-" when empty, the text itself when unreadable).
    static QString dateText(const QString& updatedAt);

protected:
    int count() const override { return int(m_rows.size()); }
    void reload() override;

private:
    UnitController* m_units;
    QList<UnitModel> m_rows;
};

// "Add New Unit" / "Update Unit": one field, "Unit Name". Closes only after
// the unit was stored; a failed write keeps it open with the reason.
class UnitDialog : public QDialog {
    Q_OBJECT
public:
    UnitDialog(UnitController* units, const std::optional<UnitModel>& unit, QWidget* parent = nullptr);

    QLineEdit* nameField() const { return m_name.edit; }
    QPushButton* saveButton() const { return m_save; }
    QString nameError() const { return m_name.errorText(); }
    QString saveError() const;
    bool save();

protected:
    void showEvent(QShowEvent* event) override;

private:
    UnitController* m_units;
    std::optional<UnitModel> m_unit;
    UiKit::LabeledField m_name;
    QLabel* m_saveError;
    QPushButton* m_save;
    bool m_saved = false;
};

// The units page of the dashboard: the branch's units as a table or as
// cards, a search, and add, rename and delete through UnitController.
class UnitsScreen : public QWidget {
    Q_OBJECT
public:
    enum Action { Edit, Delete };

    explicit UnitsScreen(QWidget* parent = nullptr);

    bool isGridView() const { return m_gridView; }
    void setGridView(bool grid);
    UnitTableModel* model() const { return m_model; }
    QLineEdit* searchField() const { return m_search; }
    QString bodyShown() const; // "empty", "table" or "grid"
    ShareTableView* table() const { return m_table; }
    CardGridView* grid() const { return m_grid; }

    // The unit dialog for a new unit or for one to rename (not blocking).
    UnitDialog* showAddUnitDialog(const std::optional<UnitModel>& unit = std::nullopt);
    void confirmDeleteUnit(const UnitModel& unit);
    void triggerAction(int row, Action action);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHeader();
    void updateBody();

    UnitController* m_units;
    UnitTableModel* m_model;
    bool m_gridView = false;
    QLineEdit* m_search = nullptr;
    ViewToggle* m_toggle = nullptr;
    CatalogueBody* m_body = nullptr;
    ShareTableView* m_table = nullptr;
    CardGridView* m_grid = nullptr;
};
