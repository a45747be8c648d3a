#pragma once

class Session;

// Lets the session see the fonts available for printing: Qt prints with the fonts it shows.
void UsePrinterFonts(Session &session);
