#ifndef TW_MODEL_TWAPPPREFS_H
#define TW_MODEL_TWAPPPREFS_H

#include <QList>
#include <QString>

class GmColor;

// The options store: the user's workspace preferences, made once by the start-up and read
// by every part of the program through instance().
//
// The two switches and the seven colours are read from the user settings when the store is
// made and written back only when it is destroyed at the end of the run: the preferences
// dialog changes the members, and a run that ends abnormally keeps the previous values.
class TwAppPrefs {
public:
    // The colour settings by index; the order is how the rest of the program finds them.
    enum ColorIndex {
        KeepMask = 0,
        DeleteMask = 1,
        BlendMask = 2,
        PatchProtection = 3,
        PatchOrForcedEdge = 4,
        ActivePatchOrForcedEdge = 5,
        ColorWorkspaceHighlight = 6,
        ColorCount = 7
    };

    // Reads the switches and makes the seven colour settings; becomes the global instance.
    TwAppPrefs();
    // Writes both switches, then deletes the colours in index order (each stores itself).
    ~TwAppPrefs();

    TwAppPrefs(const TwAppPrefs&) = delete;
    TwAppPrefs& operator=(const TwAppPrefs&) = delete;

    // The store made last and not yet destroyed, or null.
    static TwAppPrefs* instance();

    GmColor* color(int index) const { return colors.at(index); }

    // "Start Up": restore the option panels and the workspace resolution from the last
    // session (true) or start from their defaults (false).
    bool persistOptions = false;
    // The colour settings in ColorIndex order, owned.
    QList<GmColor*> colors;
    // The pen pressure of a tablet controls the brush size.
    bool useTabletPressure = true;

    static const QString prefix;
    static const QString persistOptionsKey;
    static const QString useTabletPressureKey;
};

#endif
