#pragma once

// Role questions about the signed-in user, for the menu and shortcuts.
namespace RoleHelper {
bool isAdmin();
bool isManager();
bool isSeller();
} // namespace RoleHelper
