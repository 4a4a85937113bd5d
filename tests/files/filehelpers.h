#pragma once

// What the file tests share: raw file bytes, list contents and the scripted services.

#include "filebytes.h"
#include "listbox.h"
#include "listhelpers.h"
#include "messagebox.h"
#include "scriptedmessagebox.h"
#include "scriptedyield.h"
#include "yield.h"

#include <QStringList>
