// event_kinds.js - the kinds of the events the page queues for the program
// (the first number of each), one frozen table for library.js, touch.js,
// sheet.js and gamepad.js, linked into the program beside them. It mirrors `EventKind` in
// platform/web/web_backend.cpp, which takes the events from the queue: a
// kind changes in both or in neither.
//
// Every event is eight numbers, [kind, ...]; what follows the kind is said
// beside it. Depends on: nothing. Does not: queue anything.

mergeInto(LibraryManager.library, {
  $PlatEventKind: {
    KeyDown: 1,      // [kind, vk, ch, mods, repeat]: a key of the keyboard (ch: its character, lower case)
    KeyUp: 2,        // [kind, vk, ch, mods]
    Text: 3,         // [kind, 0, ch, mods]: the character a key typed
    ButtonDown: 4,   // [kind, 0, 0, mods, button, x, y, held]: the mouse on the canvas, in its pixels
    ButtonUp: 5,     // [kind, 0, 0, mods, button, x, y, held]
    Motion: 6,       // [kind, 0, 0, mods, 0, x, y, held]
    Resize: 7,       // [kind]: the browser window's size changed
    Blur: 8,         // [kind]: the page lost the focus
    ScreenKey: 9,    // [kind, button, key, down]: an on-screen button standing for a key
    PadKey: 10,      // [kind, pad, button, down]: a controller's button, in controller.h's order
    PadAxes: 11,     // [kind, pad, x, y]: its left stick (-32768..32767)
    PadGone: 12,     // [kind, pad]: the controller went
    Typed: 13,       // [kind, 0, character]: a character of the page's text field (8: Backspace, 13: its OK)
    Answered: 14,    // [kind, 0, answer]: the page's desktop answered its sheet or box
    MenuAsked: 15,   // [kind]: the page's button for the menu
    Returned: 16,    // [kind]: the page came back from hidden while the program ran
  },
  $PlatEventKind__postset: 'Object.freeze(PlatEventKind);',
});
