#pragma once

// The bank and cash pages of the dashboard and their home-page cards.
namespace BankUi {
void registerScreens();
}
