#pragma once
#include "payroll/EmployeeModel.h"

#include <QDialog>
#include <QMap>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// The add and edit dialog of an employee. Required fields say "Required" under
// them when the save is pressed empty; the dialog closes only once the write
// succeeded, and keeps what was typed when it failed.
class EmployeeFormDialog : public QDialog {
    Q_OBJECT
public:
    enum Field { FullName, Cnic, Contact, Designation, Salary, JoiningDate };

    explicit EmployeeFormDialog(std::optional<EmployeeModel> editing, QWidget* parent = nullptr);

    QLineEdit* field(Field f) const { return m_fields.value(f); }
    QLabel* requiredLabel(Field f) const { return m_required.value(f); }
    QPushButton* saveButton() const { return m_save; }
    // The save button: false when it refused or the write failed.
    bool save();

private:
    std::optional<EmployeeModel> m_editing;
    QMap<int, QLineEdit*> m_fields;
    QMap<int, QLabel*> m_required;
    QPushButton* m_save = nullptr;
    bool m_saving = false;
};
