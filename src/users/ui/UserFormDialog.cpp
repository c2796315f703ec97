/*
 * Builds the user form in the constructor, checks its input and writes one UserModel through the
 * registered UserController. Clicking save, or Enter in the password field, leads to saveUser,
 * which calls validate, fills a record from the fields and the chosen role chip, and then creates
 * or updates. Whether m_user holds a value decides between adding and editing throughout. Success
 * closes the dialog with accept, so the caller reads the result of exec; failure leaves it open
 * with the typed input.
 */
#include "users/ui/UserFormDialog.h"

#include "core/WithReason.h"
#include "i18n/I18n.h"
#include "i18n/TooLong.h"
#include "core/Ids.h"
#include "core/Registry.h"
#include "core/TimeUtil.h"
#include "users/UserController.h"
#include "widgets/DialogFrame.h"
#include "widgets/FieldFocus.h"
#include "widgets/FieldMessage.h"
#include "widgets/Toast.h"
#include "widgets/Theme.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The label starts hidden and without a parent; adding it to a layout later gives it its owner. It
// wraps, so a long message grows downwards instead of widening the dialog.
QLabel* errorLabel(const char* name)
{
    auto* l = new QLabel;
    l->setObjectName(QLatin1String(name));
    l->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(Theme::danger.name()));
    l->setWordWrap(true);
    l->setVisible(false);
    return l;
}

// Stacks caption, input and error label in that order, so a message appears right under the field
// it concerns. The caller makes the error label and keeps the pointer for validate.
QLineEdit* field(QVBoxLayout* layout, const QString& label, const QString& hint, const char* name, QLabel* error)
{
    auto* caption = new QLabel(label);
    caption->setStyleSheet(QStringLiteral("font-weight: 600;"));
    auto* edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    edit->setPlaceholderText(hint);
    edit->setMinimumHeight(36);
    layout->addWidget(caption);
    layout->addWidget(edit);
    layout->addWidget(error);
    FieldMessage::clearOnEdit(edit, error);
    FieldFocus::clickFocuses(caption, edit);
    return edit;
}

} // namespace

// These lower-case ids are what gets stored, and their order is the order of the chips. An id
// added here also needs a branch in roleText, or its chip shows the untranslated id in capitals.
QStringList UserFormDialog::roles()
{
    return {QStringLiteral("admin"), QStringLiteral("seller"), QStringLiteral("manager"), QStringLiteral("user")};
}

// Matches without regard to case, then puts the translation in capitals if the input was in
// capitals: "ADMIN" gives the role_admin text in capitals and "Admin" gives it as translated. An
// unknown role such as "staff" comes back unchanged.
QString UserFormDialog::roleText(const QString& role)
{
    const QString r = role.toLower();
    const QString text = r == QLatin1String("admin")     ? tk("role_admin")
                       : r == QLatin1String("seller")  ? tk("role_seller")
                       : r == QLatin1String("manager") ? tk("role_manager")
                       : r == QLatin1String("user")    ? tk("role_user")
                       : r == QLatin1String("all")     ? tk("role_all")
                                                       : role;
    return role == role.toUpper() ? text.toUpper() : text;
}

// m_user is the dialog's own copy, so the caller's object need not outlive the call. The error
// labels are made before the body because field places them.
UserFormDialog::UserFormDialog(const std::optional<UserModel>& user, QWidget* parent)
    : QDialog(parent)
    , m_user(user)
    , m_nameError(errorLabel("nameError"))
    , m_emailError(errorLabel("emailError"))
    , m_passwordError(errorLabel("passwordError"))
    , m_saveError(errorLabel("saveError"))
    , m_roles(new QButtonGroup(this))
{
    setModal(true);
    setMinimumWidth(460);
    const bool editing = m_user.has_value();
    setWindowTitle(editing ? tk("edit_user") : tk("add_new_user"));

    const DialogFrame::Parts frame = DialogFrame::make(this);
    auto* v = new QVBoxLayout(frame.body);
    v->setSpacing(8);
    auto* header = new QHBoxLayout;
    auto* title = new QLabel(windowTitle());
    title->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 700; color: %1;").arg(Theme::accent.name()));
    header->addWidget(title);
    header->addStretch();
    auto* close = new QToolButton;
    close->setObjectName(QStringLiteral("close"));
    close->setText(QStringLiteral("✕"));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    header->addWidget(close);
    v->addLayout(header);

    m_name = field(v, tk("full_name"), tk("enter_full_name"), "name", m_nameError);
    m_email = field(v, tk("email_address"), tk("enter_user_email"), "email", m_emailError);
    m_password = field(v, tk("password"),
                       editing ? tk("keep_current_password")
                               : tk("enter_secure_password"),
                       "password", m_passwordError);
    m_password->setEchoMode(QLineEdit::Password);
    // The filter must sit on each of the three inputs, so that eventFilter gets Enter before the
    // line edit and then the dialog see it.
    for (QLineEdit* e : {m_name, m_email, m_password})
        e->installEventFilter(this);

    auto* roleCaption = new QLabel(tk("user_role"));
    roleCaption->setStyleSheet(QStringLiteral("font-weight: 600;"));
    v->addWidget(roleCaption);
    auto* chips = new QHBoxLayout;
    m_roles->setExclusive(true);
    // Lower-casing lets a stored "Admin" match the "admin" chip. A role outside the list leaves
    // the group with nothing checked, which selectedRole relies on.
    const QString initialRole = editing ? m_user->role.toLower() : QStringLiteral("user");
    for (const QString& role : roles()) {
        auto* chip = new QPushButton(roleText(role.toUpper()));
        chip->setObjectName(QStringLiteral("role_") + role);
        chip->setCheckable(true);
        // The id travels as a property because the chip's text is translated and in capitals, so
        // it can't serve as the stored value.
        chip->setProperty("role", role);
        chip->setStyleSheet(QStringLiteral("QPushButton { background: #ECEFF1; color: #37474F; border-radius: 14px; "
                                           "padding: 6px 14px; } QPushButton:checked { background: %1; color: white; }")
                                .arg(Theme::accent.name()));
        chip->setChecked(role == initialRole);
        m_roles->addButton(chip);
        chips->addWidget(chip);
    }
    chips->addStretch();
    v->addLayout(chips);
    v->addStretch(1);
    // Below the fields, beside the buttons, it never moves them.
    frame.foot->addWidget(m_saveError);

    QHBoxLayout* buttons = frame.buttons;
    buttons->addStretch();
    auto* cancel = new QPushButton(tk("cancel_caps"));
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setFlat(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    m_save = new QPushButton(tk("save_caps"));
    m_save->setObjectName(QStringLiteral("save"));
    // Push buttons in a QDialog are auto-default, so Enter elsewhere could press them; this keeps
    // save out of that choice.
    m_save->setAutoDefault(false);
    connect(m_save, &QPushButton::clicked, this, &UserFormDialog::saveUser);
    buttons->addWidget(m_save);

    if (editing) {
        m_name->setText(m_user->name);
        m_email->setText(m_user->email);
    }
}

// A checked chip yields its lower-case id, so saving a user stored as "Admin" writes "admin" even
// if no chip was touched.
QString UserFormDialog::selectedRole() const
{
    // A stored role outside the four (such as "staff") stays until a chip is chosen.
    QAbstractButton* checked = m_roles->checkedButton();
    return checked ? checked->property("role").toString() : m_user ? m_user->role : QStringLiteral("user");
}

QString UserFormDialog::errorText() const
{
    return m_saveError->text();
}

// An empty message hides the label as well as clearing it, so a passing field takes no room and
// validate can read the outcome from the text.
void UserFormDialog::setFieldError(QLabel* label, const QString& message)
{
    label->setText(message);
    label->setVisible(!message.isEmpty());
}

// Checks the three fields without stopping at the first problem, so the user sees their messages
// together. The name and e-mail results are read back from the labels, where an empty text means
// passed.
bool UserFormDialog::validate()
{
    const QString name = m_name->text();
    const QString email = m_email->text();
    const QString password = m_password->text();
    setFieldError(m_nameError, name.isEmpty() ? tk("name_is_required") : TooLong::check({{tk("full_name"), name}}).error());
    // The first failing test wins: empty, then no @, then too long. Beyond the length, just the
    // presence of @ is tested, so "a@b" passes.
    setFieldError(m_emailError, email.isEmpty()               ? tk("email_is_required")
                                : !email.contains(QLatin1Char('@')) ? tk("enter_valid_email")
                                                                    : TooLong::check({{tk("email_address"), email}}).error());
    // On edit an empty password keeps the stored one.
    QString passwordError;
    // Five typed characters fail and six pass, whether adding or editing; an empty password fails
    // only when adding.
    if (password.isEmpty() && !m_user)
        passwordError = tk("password_is_required");
    else if (!password.isEmpty() && password.size() < 6)
        passwordError = tk("minimum_6_characters");
    setFieldError(m_passwordError, passwordError);
    return m_nameError->text().isEmpty() && m_emailError->text().isEmpty() && passwordError.isEmpty();
}

// m_saving blocks a second run while one is in progress. The disabled button alone would not,
// because Enter in the password field calls this directly.
void UserFormDialog::saveUser()
{
    if (m_saving || !validate())
        return;
    m_saving = true;
    m_save->setEnabled(false);
    m_save->setText(tk("saving_caps"));
    setFieldError(m_saveError, {});

    auto* users = Registry::find<UserController>();
    // Starting from a failure means that without a signed-in user nothing is written and the error
    // path below runs.
    Outcome saved = Failure{QStringLiteral("no signed-in user")};
    if (users->currentUser()) {
        // The record starts from a default UserModel and not from m_user, so a stored value that
        // an edit must preserve has to be copied across by hand.
        UserModel record;
        record.name = m_name->text();
        record.email = m_email->text();
        record.password = m_password->text();
        record.role = selectedRole();
        record.updatedAt = TimeUtil::nowLocalIso();
        record.isDeleted = 0;
        record.syncStatus = QStringLiteral("pending");
        if (m_user) {
            // An edited user keeps its id, server id and its own branch.
            record.id = m_user->id;
            record.serverId = m_user->serverId;
            record.branchId = m_user->branchId;
            record.lastlogin = m_user->lastlogin;
            // Keep goes with an empty record.password and tells the controller that the blank is
            // not a new password.
            const auto input = record.password.isEmpty() ? UserController::PasswordInput::Keep
                                                         : UserController::PasswordInput::Typed;
            saved = users->updateUser(record, input);
        } else {
            // A new user gets fresh ids on each attempt and joins the branch of whoever is signed
            // in.
            record.id = UniqueIdGenerator::generate();
            record.serverId = ServerIdGenerator::generate();
            record.branchId = users->currentUser()->branchId;
            saved = users->createUser(record, UserController::PasswordInput::Typed);
        }
    }
    // The flag and button are restored before the outcome is looked at, so after a failure the
    // user can correct the input and try again.
    m_saving = false;
    m_save->setEnabled(true);
    m_save->setText(tk("save_caps"));
    if (saved) {
        accept();
        return;
    }
    // The label holds the message without the "Error: " prefix, and that is the text errorText
    // returns.
    const QString message = withReason(QStringLiteral("Failed to save user"), saved.error());
    setFieldError(m_saveError, message);
    MessageBar::show(this, QStringLiteral("Error: ") + message);
}

// Enter moves name → e-mail → password and saves from the password field.
bool UserFormDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_name)
                m_email->setFocus();
            else if (watched == m_email)
                m_password->setFocus();
            else if (watched == m_password)
                saveUser();
            // Enter is swallowed here; otherwise QLineEdit would pass it on and QDialog could
            // press its default button. Other keys go on to the base class.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
