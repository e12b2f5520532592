// Inside the event services: translation of Qt keys and modifiers to the classic encodings.
#pragma once

#include <QString>
#include <Qt>
#include <cstdint>

uint16_t KWModifiersFromQt(Qt::KeyboardModifiers m);
int KWModifierKeyCode(int qtKey);  // key code of a modifier key, -1 for other keys
// Character and key code of a key; false when the key gives no event (a modifier alone).
bool KWTranslateKey(int qtKey, Qt::KeyboardModifiers mods, const QString& text, uint8_t* charCode, uint8_t* keyCode);
