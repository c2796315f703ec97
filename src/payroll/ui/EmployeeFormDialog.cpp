/*
 * Builds the employee form and turns its fields into an EmployeeModel that is added or updated.
 * Whether m_editing holds a value decides the titles, the prefilled texts, the id and the
 * controller call. The constructor fills the two maps by Field, and save() reads them back: first
 * the required fields, then the salary number, then the bounds, and only then the write. Each
 * failed step leaves the dialog open.
 */
#include "payroll/ui/EmployeeFormDialog.h"

#include "core/Constants.h"
#include "core/Ids.h"
#include "core/NumberInput.h"
#include "core/Registry.h"
#include "core/Session.h"
#include "core/TimeUtil.h"
#include "payroll/EmployeeController.h"
#include "payroll/ui/PayrollWidgets.h"
#include "widgets/DialogFrame.h"
#include "widgets/FieldFocus.h"
#include "widgets/FormKeys.h"
#include "widgets/Theme.h"
#include "widgets/Toast.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

EmployeeFormDialog::EmployeeFormDialog(std::optional<EmployeeModel> editing, QWidget* parent)
    : QDialog(parent)
    , m_editing(std::move(editing))
{
    const bool edit = m_editing.has_value();
    setWindowTitle(edit ? QStringLiteral("Update Employee") : QStringLiteral("Add New Employee"));
    setMaximumWidth(600);
    setModal(true);
    const DialogFrame::Parts frame = DialogFrame::make(this);
    auto* layout = new QVBoxLayout(frame.body);
    auto* title = new QLabel(windowTitle(), this);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    layout->addWidget(title);

    auto* grid = new QGridLayout();
    const QList<std::pair<Field, QString>> labels{{FullName, QStringLiteral("Full Name")},
                                                  {Cnic, QStringLiteral("CNIC")},
                                                  {Contact, QStringLiteral("Contact")},
                                                  {Designation, QStringLiteral("Designation")},
                                                  {Salary, QStringLiteral("Salary")},
                                                  {JoiningDate, QStringLiteral("Joining Date")}};
    // Each field takes two grid rows, the input and the "Required" line under it. Salary, the
    // fifth entry, has its input in row 8 and its warning in row 9.
    int row = 0;
    for (const auto& [f, label] : labels) {
        auto* caption = new QLabel(label, this);
        grid->addWidget(caption, row, 0);
        QLineEdit* field = f == JoiningDate
                               ? PayrollWidgets::dayField(label, QStringLiteral("MM-dd-yyyy"), this)
                               : new QLineEdit(this);
        field->setPlaceholderText(label);
        FieldFocus::clickFocuses(caption, field);
        grid->addWidget(field, row, 1);
        m_fields.insert(f, field);
        auto* required = new QLabel(QStringLiteral("Required"), this);
        required->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(Theme::failure.name()));
        required->hide();
        DialogFrame::keepRoom(required);
        grid->addWidget(required, row + 1, 1);
        m_required.insert(f, required);
        row += 2;
    }
    layout->addLayout(grid);
    layout->addStretch(1);
    FieldFocus::selectsNumbers({field(Salary)});

    if (edit) {
        field(FullName)->setText(m_editing->name);
        field(Cnic)->setText(m_editing->cnic);
        field(Contact)->setText(m_editing->contact);
        field(Designation)->setText(m_editing->designation);
        // Up to 15 significant digits are shown without trailing zeros, and a whole number gets
        // ".0" added: 25000 becomes "25000.0", while 1234.5 stays as it is.
        QString salary = QString::number(m_editing->salary, 'g', 15);
        if (!salary.contains(QLatin1Char('.')))
            salary += QStringLiteral(".0");
        field(Salary)->setText(salary);
        field(JoiningDate)->setText(m_editing->joiningDate);
    }

    QHBoxLayout* buttons = frame.buttons;
    buttons->addStretch();
    auto* cancel = PayrollWidgets::button(QStringLiteral("Cancel"), this, false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    m_save = PayrollWidgets::button(edit ? QStringLiteral("Update Employee") : QStringLiteral("Save Employee"), this);
    connect(m_save, &QPushButton::clicked, this, [this] { (void)save(); });
    buttons->addWidget(m_save);
    // Enter moves to the next field, from the last to the save button.
    QList<QWidget*> chain;
    // Counts through the enum, so the Field values must stay consecutive and in the order in which
    // the rows are shown.
    for (int f = FullName; f <= JoiningDate; ++f)
        chain << m_fields.value(f);
    FormKeys::walk(this, chain, m_save);
    field(FullName)->setFocus();
}

bool EmployeeFormDialog::save()
{
    // A call that arrives while the write below is still running is refused, so one form can't be
    // written twice at the same time.
    if (m_saving)
        return false;
    bool valid = true;
    // The loop does not stop at the first empty field: all warnings are set in one pass, and those
    // of fields filled since the last try are hidden again. Cnic is left out because an empty one
    // gets a fallback value below.
    for (int f : {FullName, Contact, Designation, Salary, JoiningDate}) {
        const bool empty = m_fields.value(f)->text().isEmpty();
        m_required.value(f)->setVisible(empty);
        valid &= !empty;
    }
    if (!valid)
        return false;
    const auto salary = NumberInput::read(field(Salary)->text(), QStringLiteral("Salary"));
    if (!salary) {
        NotificationWidget::show(this, Theme::failure, NotificationWidget::Icon::Error, salary.error());
        return false;
    }

    // The model is built from scratch, also for an edit, and only the id is taken over from
    // m_editing. A field added to the model needs a line here, or its default goes to the write.
    EmployeeModel m;
    m.id = m_editing ? m_editing->id : UniqueIdGenerator::generate();
    m.name = field(FullName)->text().trimmed();
    m.cnic = field(Cnic)->text().trimmed();
    if (m.cnic.isEmpty())
        m.cnic = QStringLiteral("0000");
    m.contact = NumberInput::latinDigits(field(Contact)->text().trimmed());
    m.designation = field(Designation)->text().trimmed();
    // A reading that succeeds without holding a number is stored as 0.0.
    m.salary = salary->value_or(0.0);
    m.joiningDate = field(JoiningDate)->text().trimmed();
    m.branchId = Session::instance().branchId();
    m.status = 1;
    m.isDeleted = 0;
    m.syncStatus = QStringLiteral("pending");
    m.updatedAt = TimeUtil::nowLocalIso();

    if (const Outcome fits = EmployeeController::withinBounds(m); !fits) {
        NotificationWidget::show(this, Theme::failure, NotificationWidget::Icon::Error, fits.error());
        return false;
    }
    m_saving = true;
    auto* employees = Registry::find<EmployeeController>();
    const Outcome written = m_editing ? employees->updateEmployee(m) : employees->addEmployee(m);
    // Cleared before the result is looked at, so that the user can try again after a failed write.
    m_saving = false;
    // The success notice goes to the parent because this dialog closes right after it. Errors are
    // shown on the dialog itself, which stays open.
    QWidget* context = parentWidget() ? parentWidget() : this;
    if (!written) {
        NotificationWidget::show(this, Theme::failure, NotificationWidget::Icon::Error, written.error());
        return false;
    }
    NotificationWidget::show(context, Theme::success, NotificationWidget::Icon::Success,
                             m_editing ? QStringLiteral("Employee updated successfully")
                                       : QStringLiteral("Employee added successfully"));
    accept();
    return true;
}
