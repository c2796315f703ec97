#pragma once

// Role questions about the signed-in user, for the menu and shortcuts: true
// when there is a current user whose role, lower-cased, is that word.
namespace RoleHelper {
bool isAdmin();
bool isManager();
bool isSeller();
} // namespace RoleHelper
