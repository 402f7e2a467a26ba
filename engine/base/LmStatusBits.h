/* The bits of a pixel status byte, shared by the public interface and the engine's status
 * rule. Plain C, so that the public header can include it. A valid status holds exactly one
 * class bit (the low nibble); the flags and the working marks sit above it. */
#ifndef TW_ENGINE_BASE_LMSTATUSBITS_H
#define TW_ENGINE_BASE_LMSTATUSBITS_H

enum LmPixelStatus {
    LmStatusUnassigned = 0x01,
    LmStatusKeep = 0x02,
    LmStatusDelete = 0x04,
    LmStatusBlend = 0x08,
    LmStatusForcedEdge = 0x10,
    LmStatusProtected = 0x20,
    LmStatusWorkMarkA = 0x40, /* working marks of one engine operation; never left set */
    LmStatusWorkMarkB = 0x80
};

#endif
