// The reference's setup dialog: plain GTK, with the controls and picture of the show's own.
#pragma once

// Shows the dialog until it is answered; false when it could not be shown.
bool askSetup();
