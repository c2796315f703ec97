#include "core/Session.h"

Session& Session::instance()
{
    static Session s;
    return s;
}

void Session::setCurrent(const std::optional<SessionUser>& user)
{
    m_user = user;
    emit changed();
}
