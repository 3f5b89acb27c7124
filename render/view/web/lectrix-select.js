// The resource view's selection, run by its own script: the selection is a range of ours that the view extends while
// the mouse drags (whole words unless Shift is held, whole verse numbers), painted by the browser where the page lets
// text be selected; its snapshot (HTML with the page's copy comments, text, word-widened HTML, the verse-list items it
// covers) is pushed to the view whenever the selection settles. Also double-clicks, right clicks and the words under
// the mouse.
(function () {
    'use strict';
    var LX = window.lxView;
    if (!LX || LX.selectStarted)
        return;
    LX.selectStarted = true;

    var root = document.documentElement;
    var custom = null;
    // The caret position of a left press that may start a drag, with the press point.
    var down = null;
    // Each press is numbered; the view's commands for a drag name the press that began it.
    var presses = 0;
    var setup = {versePage: false, noSelect: false};
    var colors = null;
    var MaxSnapshot = 1000000;

    // --- what takes a selection

    function classOf(el) {
        return typeof el.className === 'string' ? el.className : '';
    }

    function failsSelection(el) {
        var cls = classOf(el);
        return cls === 'Elxtblvsmargin' || cls === 'Flxtrversewidgets' || cls === 'Umarkreadingdoneclass' ||
               el.id === 'Vmarkreadingdone' || cls.toLowerCase().indexOf('ilxnoselecti') >= 0;
    }

    function elementOf(node) {
        return node && node.nodeType === 1 ? node : (node ? node.parentElement : null);
    }

    function allowsSelection(node) {
        for (var el = elementOf(node); el; el = el.parentElement) {
            if (failsSelection(el))
                return false;
        }
        return true;
    }
    LX.allowsSelection = allowsSelection;

    // Our rule for what the browser paints: the margin, the widgets, marked text and the "mark read" block never.
    function ensureBaseStyle() {
        LX.ourStyle('lxselectbase',
                    '.Elxtblvsmargin, .Flxtrversewidgets, .IlxnoselectI, .Umarkreadingdoneclass, #Vmarkreadingdone ' +
                        '{-webkit-user-select:none; user-select:none}');
    }

    // --- word boundaries within a text node

    var wordChar = /[\p{L}\p{N}\p{M}_'\u2019]/u;

    function isWordChar(c) {
        return !!c && wordChar.test(c);
    }

    function isLetter(c) {
        return !!c && /\p{L}/u.test(c);
    }

    function wordStart(node, offset) {
        if (!node || node.nodeType !== 3)
            return offset;
        var s = node.data;
        while (offset > 0 && isWordChar(s[offset - 1]))
            offset--;
        return offset;
    }

    function wordEnd(node, offset) {
        if (!node || node.nodeType !== 3)
            return offset;
        var s = node.data;
        while (offset < s.length && isWordChar(s[offset]))
            offset++;
        return offset;
    }

    // Widens a range to whole words at both ends.
    function expandToWords(range) {
        if (range.startContainer.nodeType === 3)
            range.setStart(range.startContainer, wordStart(range.startContainer, range.startOffset));
        if (range.endContainer.nodeType === 3)
            range.setEnd(range.endContainer, wordEnd(range.endContainer, range.endOffset));
        return range;
    }

    // The word at a caret position, or null where the point is not on a word.
    function wordRangeAt(caret) {
        var node = caret.startContainer;
        if (!node || node.nodeType !== 3)
            return null;
        var offset = caret.startOffset;
        var s = node.data;
        if (!isWordChar(s[offset]) && !isWordChar(s[offset - 1]))
            return null;
        var r = document.createRange();
        r.setStart(node, wordStart(node, isWordChar(s[offset]) ? offset : offset - 1));
        r.setEnd(node, wordEnd(node, isWordChar(s[offset]) ? offset : offset - 1));
        return r.collapsed ? null : r;
    }
    LX.wordRangeAt = wordRangeAt;

    // A word of a hyphenated compound takes the parts around it, hyphen by hyphen, at most eleven rounds.
    function extendOverHyphens(range, depth) {
        var node = range.startContainer;
        if (node !== range.endContainer || node.nodeType !== 3)
            return range;
        var s = node.data;
        var start = range.startOffset;
        var end = range.endOffset;
        var applied = false;
        if (s.substring(start, end) === '-' && isLetter(s[start - 1]) && isLetter(s[end])) {
            start = wordStart(node, start - 1);
            end = wordEnd(node, end + 1);
            applied = true;
        }
        if (start >= 2 && s[start - 1] === '-' && isLetter(s[start - 2])) {
            start = wordStart(node, start - 2);
            applied = true;
        }
        if (s[end] === '-' && isLetter(s[end + 1])) {
            end = wordEnd(node, end + 1);
            applied = true;
        }
        range.setStart(node, start);
        range.setEnd(node, end);
        if (applied && depth < 10)
            return extendOverHyphens(range, depth + 1);
        return range;
    }
    LX.extendOverHyphens = extendOverHyphens;

    function caretAt(x, y) {
        var w = root.clientWidth;
        var h = root.clientHeight;
        x = Math.max(0, Math.min(x, w - 1));
        y = Math.max(0, Math.min(y, h - 1));
        return document.caretRangeFromPoint ? document.caretRangeFromPoint(x, y) : null;
    }
    LX.caretAt = caretAt;

    // --- the selection and its snapshot

    function serialize(range) {
        var div = document.createElement('div');
        div.appendChild(range.cloneContents());
        return div.innerHTML;
    }

    function verseTagOf(node) {
        for (var el = elementOf(node); el; el = el.parentElement) {
            if (classOf(el) === 'Clxbcvtag')
                return el;
        }
        return null;
    }

    function listIndexOf(node) {
        for (var el = elementOf(node); el; el = el.parentElement) {
            var cls = classOf(el);
            if (cls.indexOf('Wlxvli') === 0) {
                var n = parseInt(cls.substring(6), 10);
                return isNaN(n) ? -1 : n;
            }
        }
        return -1;
    }

    // Whether the range takes any text that can be selected inside the element.
    function takesSelectableText(range, el) {
        var walker = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
        for (var node = walker.nextNode(); node; node = walker.nextNode()) {
            if (!/\S/.test(node.data) || !range.intersectsNode(node) || !allowsSelection(node))
                continue;
            if (node === range.endContainer && range.endOffset === 0)
                continue;
            if (node === range.startContainer && range.startOffset >= node.data.length)
                continue;
            return true;
        }
        return false;
    }

    // The first and last verse-list items whose selectable text the range takes.
    function listRange(range) {
        var items = document.querySelectorAll('[class^=Wlxvli]');
        var first = -1;
        var last = -1;
        for (var i = 0; i < items.length; i++) {
            if (!range.intersectsNode(items[i]) || !takesSelectableText(range, items[i]))
                continue;
            var n = listIndexOf(items[i]);
            if (n < 0)
                continue;
            if (first < 0)
                first = n;
            last = n;
        }
        return [first, last];
    }

    // The word span (id "lx_vw_...") that holds node, or null.
    function wordSpanOf(node) {
        for (var el = elementOf(node); el; el = el.parentElement) {
            if (el.localName === 'span' && el.id && el.id.indexOf('lx_vw_') === 0)
                return el;
        }
        return null;
    }

    // The selection widened at its start to the whole word: a word span of a Bible page whole, other text to the word.
    function wordWidened(range, html) {
        var w = range.cloneRange();
        // Inside one word the copy would lose the word's span and its id: the whole span is taken.
        var span = wordSpanOf(w.startContainer);
        if (span && span === wordSpanOf(w.endContainer)) {
            w.selectNode(span);
            return w;
        }
        var trimmed = html.trim();
        if (!trimmed || trimmed.charAt(0) === '<')
            return w;
        var parent = elementOf(w.startContainer);
        if (parent && parent.localName === 'span') {
            w.setStart(parent, 0);
            w.setEnd(range.endContainer, range.endOffset);
        } else {
            expandToWords(w);
        }
        return w;
    }

    function snapshot() {
        if (!custom || custom.collapsed)
            return {exists: false};
        var html = serialize(custom);
        var tooLong = html.length > MaxSnapshot;
        var start = elementOf(custom.startContainer);
        var list = setup.versePage ? listRange(custom) : [-1, -1];
        var text = window.getSelection().toString();
        if (!text)
            text = custom.toString();
        var word = tooLong ? '' : serialize(wordWidened(custom, html));
        return {
            exists: true,
            html: tooLong ? '' : html,
            text: tooLong ? '' : text,
            word: word.length > MaxSnapshot ? '' : word,
            bracket: !!start && classOf(start).indexOf('LXBibleBracketText') >= 0,
            first: list[0],
            last: list[1]
        };
    }

    function pushSelection() {
        LX.send('notify', 'selection', snapshot());
    }

    // Paints the selection as it is.
    function paint() {
        var sel = window.getSelection();
        sel.removeAllRanges();
        if (custom)
            sel.addRange(custom.cloneRange());
    }

    // Makes range the selection (none for null) and paints it.
    function setCustom(range) {
        custom = range && !range.collapsed ? range.cloneRange() : null;
        paint();
    }

    // Runs change, which moves whole nodes of the page (a mark put around text or taken away again) and returns its
    // result. The selection's ends stay where they were in the text: a move takes the ends of a live range that lie
    // in the moved node out of it, which would cut a selection that ends inside a marked word to the word's start.
    LX.keepingSelection = function (change) {
        if (!custom)
            return change();
        var start = [custom.startContainer, custom.startOffset];
        var end = [custom.endContainer, custom.endOffset];
        var result = change();
        if (!custom)
            return result;
        var lostStart = custom.startContainer !== start[0] && start[0].isConnected;
        var lostEnd = custom.endContainer !== end[0] && end[0].isConnected;
        if (!lostStart && !lostEnd)
            return result;
        var from = lostStart ? start : [custom.startContainer, custom.startOffset];
        var to = lostEnd ? end : [custom.endContainer, custom.endOffset];
        custom.setStart(from[0], from[1]);
        custom.collapse(true);
        custom.setEnd(to[0], to[1]);
        paint();
        return result;
    };

    LX.customRange = function () {
        return custom;
    };
    LX.selectionExists = function () {
        return !!custom && !custom.collapsed;
    };
    LX.setSelection = function (range) {
        setCustom(range);
        pushSelection();
    };

    function rangeOverElement(el) {
        var r = document.createRange();
        r.selectNodeContents(el);
        return r;
    }

    function pointInRange(range, caret) {
        try {
            return !!range && !!caret && range.comparePoint(caret.startContainer, caret.startOffset) === 0 &&
                   !range.collapsed;
        } catch (e) {
            return false;
        }
    }

    // Extends the selection from the press to the point (in the page's pixels): whole words without Shift, and on
    // verse pages a verse number at either end whole.
    function extendTo(x, y, shift) {
        if (!down)
            return false;
        var mouse = caretAt(x, y);
        if (!mouse)
            return false;
        if (mouse.startContainer === down.range.startContainer && mouse.startOffset === down.range.startOffset) {
            setCustom(null);
            return true;
        }
        LX.clearStudyLink();
        var downTag = null;
        var mouseTag = null;
        if (setup.versePage && !shift) {
            downTag = verseTagOf(down.range.startContainer);
            mouseTag = verseTagOf(mouse.startContainer);
        }
        var range = downTag ? rangeOverElement(downTag) : down.range.cloneRange();
        var to = mouseTag ? rangeOverElement(mouseTag) : mouse;
        if (range.compareBoundaryPoints(Range.START_TO_END, to) < 0)
            range.setEnd(to.endContainer, to.endOffset);
        else
            range.setStart(to.startContainer, to.startOffset);
        if (!shift)
            expandToWords(range);
        if (!allowsSelection(range.commonAncestorContainer)) {
            setCustom(null);
            return true;
        }
        setCustom(range);
        return true;
    }

    // --- commands

    var c = LX.commands;

    LX.onNewBody(function () {
        custom = null;
        down = null;
        setup = {versePage: false, noSelect: false};
        colors = null;
        delete LX.lastExtend;
    });

    c.setup = function (a) {
        setup.versePage = !!a.versePage;
        setup.noSelect = !!a.noSelect;
        ensureBaseStyle();
        return true;
    };

    // A command for the drag of an earlier press (the view sent it before it heard of this press) leaves this one alone.
    function forThisDrag(a) {
        return !!down && (!a || a.press === undefined || a.press === down.press);
    }

    c.extendSelection = function (a) {
        if (!forThisDrag(a))
            return false;
        // The last point the view extended this drag to (tests wait for it).
        LX.lastExtend = [a.x, a.y];
        return extendTo(a.x, a.y, !!a.shift);
    };

    // The drag is over: the selection settles.
    c.endSelection = function (a) {
        if (!forThisDrag(a))
            return false;
        down = null;
        pushSelection();
        return true;
    };

    c.selection = function (a) {
        if (a && a.clearStudy)
            LX.clearStudyLink();
        return snapshot();
    };

    c.selectAll = function () {
        if (document.body)
            LX.setSelection(rangeOverElement(document.body));
        return true;
    };

    c.selectNone = function () {
        LX.setSelection(null);
        return true;
    };

    c.selectWordAt = function (a) {
        var caret = caretAt(a.x, a.y);
        var r = caret ? wordRangeAt(caret) : null;
        if (r)
            LX.setSelection(r);
        return !!r;
    };

    c.selectElement = function (a) {
        var el = document.getElementById(a.id);
        if (el)
            LX.setSelection(rangeOverElement(el));
        return !!el;
    };

    c.selectVerseTag = function (a) {
        var el = document.getElementById('Xlxbidvt' + a.verse);
        if (el)
            LX.setSelection(rangeOverElement(el));
        return !!el;
    };

    // The selection's colours: our own rule, so that it shows the same whether or not the page has the focus.
    c.selectionColors = function (a) {
        colors = a;
        LX.ourStyle('lxselectcolors', '::selection {color:' + a.text + ' !important; background:' + a.back +
                                          ' !important}');
        return true;
    };

    // The word, verse and verse-list item under a point (in the page's pixels).
    c.pointInfo = function (a) {
        var caret = caretAt(a.x, a.y);
        var word = caret ? wordRangeAt(caret) : null;
        var el = document.elementFromPoint(a.x, a.y);
        return {
            word: word ? word.toString() : '',
            verse: LX.verseOfElement(el),
            index: listIndexOf(el)
        };
    };

    // --- the mouse

    function pressInfo(e) {
        var caret = caretAt(e.clientX, e.clientY);
        return {
            x: e.clientX,
            y: e.clientY,
            button: e.button,
            inside: e.clientX < root.clientWidth && e.clientY < root.clientHeight,
            inSelection: e.button === 0 && pointInRange(custom, caret),
            inStudy: LX.pointInStudyLink(caret),
            selectable: false,
            caret: caret
        };
    }

    window.addEventListener('mousedown', function (e) {
        if (setup.noSelect)
            return;
        // A second press is a double-click: the view selects the word or the verse number itself.
        if (e.button === 0 && e.detail > 1) {
            e.preventDefault();
            return;
        }
        var info = pressInfo(e);
        info.press = ++presses;
        down = null;
        if (e.button === 0 && info.inside) {
            // The browser never starts a selection of its own.
            e.preventDefault();
            if (!info.inSelection) {
                if (!info.inStudy && custom)
                    LX.setSelection(null);
                if (info.caret && allowsSelection(info.caret.startContainer)) {
                    down = {range: info.caret, press: info.press};
                    info.selectable = true;
                }
            }
        }
        delete info.caret;
        LX.send('notify', 'press', info);
    }, true);

    window.addEventListener('mouseup', function (e) {
        if (e.button === 0 && down) {
            // A release that comes before the view has extended the drag to the mouse still ends the selection there.
            extendTo(e.clientX, e.clientY, e.shiftKey);
            down = null;
            pushSelection();
        } else if (e.button === 2) {
            var info = c.pointInfo({x: e.clientX, y: e.clientY});
            LX.send('notify', 'rightClick', info);
        }
    }, true);

    document.addEventListener('dblclick', function (e) {
        down = null;
        var verse = -1;
        var index = -1;
        if (setup.versePage) {
            for (var el = e.target; el && el.nodeType === 1; el = el.parentElement) {
                var v = LX.numberAfter(el.id, 'Xlxbidvt');
                if (v < 0)
                    v = LX.numberAfter(el.id, 'Ylxbidvttd');
                if (el.id && (el.id.indexOf('Xlxbidvt') === 0 || el.id.indexOf('Ylxbidvttd') === 0)) {
                    verse = v;
                    break;
                }
            }
            if (verse > 0)
                c.selectVerseTag({verse: verse});
            index = listIndexOf(e.target);
        }
        if (verse <= 0 && !setup.noSelect) {
            var caret = caretAt(e.clientX, e.clientY);
            var r = caret ? wordRangeAt(caret) : null;
            if (r) {
                extendOverHyphens(r, 0);
                if (allowsSelection(r.commonAncestorContainer))
                    LX.setSelection(r);
            }
        }
        LX.send('notify', 'doubleClick', {verse: verse, index: index, snapshot: snapshot()});
    }, true);

    // Selecting by the browser's own means (the keyboard) is not ours: everything goes through the view.
    document.addEventListener('selectstart', function (e) {
        if (!setup.noSelect)
            e.preventDefault();
    }, true);
})();
