#ifndef TW_MODEL_GMSESSION_H
#define TW_MODEL_GMSESSION_H

#include <QMetaType>

namespace GmSession {

// Whether beginning an engine session keeps the analysis settings the document holds.
enum SettingsPreservation {
    PreserveSettings = 0, // a loaded project: the settings stay as loaded
    ResetSettings = 1,    // a new image or resolution: the engine's suggestions become current
                          // unless the PersistOptions preference is on
};

} // namespace GmSession

Q_DECLARE_METATYPE(GmSession::SettingsPreservation)

#endif
