// Identifiers of the program's resources, shared by the .rc script and the code.
#pragma once

#define kAppIconId 1
#define kAboutBitmapId 101
