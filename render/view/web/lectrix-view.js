// The resource view's own script: runs in the application world of every page a view shows (page scripts never
// run). It reports link clicks and the link under the mouse, pushes the page's scroll and size state at most once per
// frame, shows the page once it is laid out, and carries out the view's commands: scrolling and easing, element
// styles and contents, the highlight fade and word positions. The scripts after it (selection, marks, live markup)
// add their commands and helpers to window.lxView.
(function () {
    'use strict';
    if (window.lxViewStarted)
        return;
    window.lxViewStarted = true;

    var root = document.documentElement;
    var bridge = null;
    var generation = -1;
    var lastState = null;
    var pushPending = false;
    var hoverHref = null;
    var hoverVerse = -1;
    var hoverWordSpan = false;
    var downHref = '';
    var firstWord = 0;
    var wordTimer = 0;
    var ease = null;
    var fade = null;
    var waitingMove = null;
    var moveCount = 0;
    // The style elements of ours, by name: found by reference, never by an id a page could also use.
    var ourStyles = {};
    var LX = window.lxView = {};

    // --- helpers

    function pageShown() {
        return document.visibilityState === 'visible';
    }

    // A hidden page gets neither frames nor timers, but its layout is brought up to date whenever it is read: work
    // that waits for the next frame runs as the next task instead, through a message channel. Work asked for in a
    // frame of a shown page runs in the task after that frame is drawn.
    var hiddenTasks = [];
    var taskChannel = new MessageChannel();
    taskChannel.port1.onmessage = function () {
        var tasks = hiddenTasks;
        hiddenTasks = [];
        for (var i = 0; i < tasks.length; i++)
            tasks[i](performance.now());
    };

    function nextTask(fn) {
        hiddenTasks.push(fn);
        if (hiddenTasks.length === 1)
            taskChannel.port2.postMessage(0);
    }

    // The next frame while the page is shown, the next task while it is hidden.
    function nextFrame(fn) {
        if (pageShown())
            requestAnimationFrame(fn);
        else
            nextTask(fn);
    }

    function send(name) {
        if (!bridge)
            return;
        var args = Array.prototype.slice.call(arguments, 1);
        bridge[name].apply(bridge, [generation].concat(args));
    }

    function scroller() {
        return document.scrollingElement || root;
    }

    // Rounding of the run-time library: halves go to the even neighbour.
    function roundHalfEven(x) {
        var r = Math.round(x);
        if (Math.abs(x % 1) === 0.5 && r % 2 !== 0)
            r -= 1;
        return r;
    }

    // The easing curves of the shared UI library, with its arguments (phase, start, distance).
    function quartEaseInOut(p, b, c) {
        var q = 2 * p;
        if (q < 1)
            return c / 2 * Math.pow(q, 4) + b;
        return -c / 2 * (Math.pow(q - 2, 4) - 2) + b;
    }

    function expoEaseIn(p, b, c) {
        if (p === 0)
            return b;
        return c * Math.pow(2, 10 * (p - 1)) + b - 0.001 * c;
    }

    function modifiers(e) {
        return (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) | (e.metaKey ? 8 : 0);
    }

    // The link element at or above a node: an a or area element with an href attribute.
    function linkOf(node) {
        for (var el = node; el && el.nodeType === 1; el = el.parentElement) {
            var tag = el.localName;
            if ((tag === 'a' || tag === 'area') && el.hasAttribute('href'))
                return el;
        }
        return null;
    }

    // What the view learns of a clicked link element.
    function describe(el, href) {
        return {
            href: href,
            id: el ? el.id : '',
            cls: el && typeof el.className === 'string' ? el.className : '',
            text: el ? (el.textContent || '').substring(0, 500) : '',
            ids: idsUpFrom(el)
        };
    }

    // The ids of the element and its ancestors, nearest first (at most 50).
    function idsUpFrom(el) {
        var ids = [];
        for (var node = el; node && node.nodeType === 1 && ids.length < 50; node = node.parentElement) {
            if (node.id)
                ids.push(node.id);
        }
        return ids;
    }

    // An element by id, or by class when the key starts with "." (the items of a verse list).
    function elementByKey(key) {
        if (key && key.charAt(0) === '.')
            return document.getElementsByClassName(key.substring(1))[0] || null;
        return document.getElementById(key);
    }

    function numberAfter(text, prefix) {
        if (!text || text.indexOf(prefix) !== 0)
            return -1;
        var rest = text.substring(prefix.length);
        return /^\d+$/.test(rest) ? parseInt(rest, 10) : -1;
    }

    // The verse of the verse container at or above an element, -1 when none.
    function verseOfElement(el) {
        for (; el && el.nodeType === 1; el = el.parentElement) {
            if (el.id && el.id.indexOf('Zlxbidvctnr') === 0)
                return numberAfter(el.id, 'Zlxbidvctnr');
        }
        return -1;
    }

    function verseAtPoint(x, y) {
        return verseOfElement(document.elementFromPoint(x, y));
    }

    // The verse at the top edge of the view: probed across the width a little below the edge, so that a margin, a
    // label cell or the gap between rows does not hide it.
    function probeTopVerse() {
        var w = scroller().clientWidth;
        var xs = [2, w * 0.1, w * 0.25, w * 0.5, w * 0.75];
        var ys = [2, 8, 16];
        for (var i = 0; i < ys.length; i++) {
            for (var j = 0; j < xs.length; j++) {
                var v = verseAtPoint(xs[j], ys[i]);
                if (v > 0)
                    return v;
            }
        }
        return -1;
    }

    function currentState() {
        var s = scroller();
        return {
            x: Math.round(window.scrollX),
            y: Math.round(window.scrollY),
            sw: s.scrollWidth,
            sh: s.scrollHeight,
            cw: s.clientWidth,
            ch: s.clientHeight,
            top: probeTopVerse(),
            hover: hoverVerse,
            hws: hoverWordSpan,
            word: firstWord,
            focus: document.hasFocus(),
            dpr: window.devicePixelRatio
        };
    }

    function sameState(a, b) {
        if (!a || !b)
            return false;
        for (var k in a) {
            if (a[k] !== b[k])
                return false;
        }
        return true;
    }

    function schedulePush() {
        if (pushPending || !bridge)
            return;
        pushPending = true;
        nextFrame(function () {
            pushPending = false;
            var s = currentState();
            if (!sameState(s, lastState)) {
                lastState = s;
                send('state', s);
            }
        });
    }

    // --- words, counted as the text segmenter of the page's language counts them

    var segmenter = (typeof Intl !== 'undefined' && Intl.Segmenter) ? new Intl.Segmenter(undefined, {granularity: 'word'})
                                                                     : null;

    function textWalker() {
        return document.createTreeWalker(document.body || root, NodeFilter.SHOW_TEXT, {
            acceptNode: function (node) {
                for (var el = node.parentElement; el; el = el.parentElement) {
                    var tag = el.localName;
                    if (tag === 'style' || tag === 'script' || tag === 'noscript' || tag === 'template' ||
                        tag === 'title')
                        return NodeFilter.FILTER_REJECT;
                }
                return NodeFilter.FILTER_ACCEPT;
            }
        });
    }

    // Calls fn(index, start, end) for each word of the text, in order; stops when fn returns true.
    function eachWord(text, fn) {
        if (segmenter) {
            var it = segmenter.segment(text)[Symbol.iterator]();
            for (var r = it.next(); !r.done; r = it.next()) {
                var seg = r.value;
                if (seg.isWordLike && fn(seg.segment, seg.index, seg.index + seg.segment.length))
                    return true;
            }
            return false;
        }
        var re = /[\p{L}\p{N}_']+/gu;
        for (var m = re.exec(text); m; m = re.exec(text)) {
            if (fn(m[0], m.index, m.index + m[0].length))
                return true;
        }
        return false;
    }

    // The number of words before the caret position at the top left of the view.
    function countWordsBeforeTop() {
        var pos = document.caretRangeFromPoint ? document.caretRangeFromPoint(2, 5) : null;
        if (!pos)
            return 0;
        var walker = textWalker();
        var count = 0;
        for (var node = walker.nextNode(); node; node = walker.nextNode()) {
            if (node === pos.startContainer) {
                // The word the caret stands in is the first visible one, not one before it.
                eachWord(node.data, function (w, start, end) {
                    if (end > pos.startOffset)
                        return true;
                    count++;
                    return false;
                });
                return count;
            }
            if (pos.comparePoint(node, 0) >= 0)
                return count;
            eachWord(node.data, function () {
                count++;
                return false;
            });
        }
        return count;
    }

    // The first visible word is counted a little after scrolling stops: counting reads all the text above it.
    function scheduleWordCount() {
        if (wordTimer)
            clearTimeout(wordTimer);
        wordTimer = 0;
        var count = function () {
            wordTimer = 0;
            firstWord = countWordsBeforeTop();
            schedulePush();
        };
        // Nobody scrolls a hidden page, so there is nothing to wait for (and no timer would run).
        if (pageShown())
            wordTimer = setTimeout(count, 150);
        else
            nextTask(count);
    }

    // A range over the word with that 0-based index in the page's text, or null.
    function wordRange(index) {
        var walker = textWalker();
        var seen = 0;
        for (var node = walker.nextNode(); node; node = walker.nextNode()) {
            var found = null;
            eachWord(node.data, function (w, start, end) {
                if (seen === index) {
                    found = [start, end];
                    return true;
                }
                seen++;
                return false;
            });
            if (found) {
                var range = document.createRange();
                range.setStart(node, found[0]);
                range.setEnd(node, found[1]);
                return range;
            }
        }
        return null;
    }

    // --- scrolling

    function maxScrollY() {
        var s = scroller();
        return Math.max(0, s.scrollHeight - s.clientHeight);
    }

    function clampY(y) {
        return Math.max(0, Math.min(Math.round(y), maxScrollY()));
    }

    function scrollToY(y) {
        window.scrollTo(window.scrollX, clampY(y));
    }

    function elementTop(el) {
        return Math.round(el.getBoundingClientRect().top + window.scrollY);
    }

    // The scroll position that puts an element at the top of the view, or its middle in the middle.
    function alignedTarget(el, align) {
        if (align === 'middle') {
            var rect = el.getBoundingClientRect();
            return elementTop(el) + Math.floor(rect.height / 2) - Math.floor(scroller().clientHeight / 2);
        }
        return elementTop(el);
    }

    // Blocks laid out only when seen move what lies below them once they are, a frame or two after the move: the
    // target is measured again on each of the following frames and the position corrected where it moved. A later
    // move or a stop ends the corrections of an earlier one.
    function correctAfter(targetFn, frames) {
        var move = moveCount;
        if (frames <= 0)
            return;
        nextFrame(function () {
            if (move !== moveCount)
                return;
            var t = clampY(targetFn());
            if (Math.abs(t - window.scrollY) > 1)
                scrollToY(t);
            correctAfter(targetFn, frames - 1);
        });
    }

    function stopEase() {
        ease = null;
        waitingMove = null;
        moveCount++;
    }

    // A hidden page lays out neither the blocks that show only when seen nor anything at its final size: a move asked
    // for meanwhile waits until the page shows (the latest one only), then runs on the first frame.
    function whenShown(move) {
        stopEase();
        if (pageShown()) {
            move();
            return;
        }
        waitingMove = move;
    }

    function runWaitingMove() {
        var move = waitingMove;
        waitingMove = null;
        if (!move)
            return;
        var count = moveCount;
        requestAnimationFrame(function () {
            // A move or stop asked for since then has replaced this one.
            if (count === moveCount)
                move();
        });
    }

    // Eases to the target over duration ms (quart in and out), reporting the mid-way point (phase 0.3) and the end
    // with the token of the request. Without a duration, or while the page is hidden, the target is taken at once.
    function easeTo(targetFn, duration, token) {
        stopEase();
        if (!(duration > 0) || !pageShown()) {
            scrollToY(targetFn());
            correctAfter(targetFn, 4);
            send('notify', 'easeMid', token);
            send('notify', 'easeDone', token);
            return;
        }
        var e = {start: window.scrollY, target: clampY(targetFn()), t0: 0, mid: false};
        ease = e;
        var step = function (now) {
            if (ease !== e)
                return;
            if (!e.t0)
                e.t0 = now;
            // A page hidden on the way ends the glide at once.
            var p = pageShown() ? Math.min(1, (now - e.t0) / duration) : 1;
            if (!e.mid && p >= 0.3) {
                e.mid = true;
                send('notify', 'easeMid', token);
            }
            if (p >= 1) {
                ease = null;
                scrollToY(e.target);
                correctAfter(targetFn, 4);
                send('notify', 'easeDone', token);
                return;
            }
            scrollToY(roundHalfEven(quartEaseInOut(p, e.start, e.target - e.start)));
            nextFrame(step);
        };
        nextFrame(step);
    }

    // --- the active-verse fade: background (and in high contrast the text) blended per frame

    function blend(a, b, x) {
        var out = [];
        for (var i = 0; i < 3; i++)
            out.push(Math.min(255, Math.max(0, roundHalfEven(a[i] + x * (b[i] - a[i])))));
        return 'rgb(' + out.join(',') + ')';
    }

    function stopFade() {
        fade = null;
    }

    function startFade(a) {
        stopFade();
        var el = elementByKey(a.id);
        if (!el)
            return false;
        var f = {t0: 0};
        fade = f;
        var step = function (now) {
            if (fade !== f)
                return;
            if (!f.t0)
                f.t0 = now;
            var p = pageShown() ? Math.min(1, (now - f.t0) / a.duration) : 1;
            if (p >= 1) {
                fade = null;
                send('notify', 'fadeDone', a.token);
                return;
            }
            var x = roundHalfEven(expoEaseIn(p, 1, 999)) / 1000;
            el.style.backgroundColor = blend(a.fromBack, a.toBack, x);
            if (a.fromText)
                el.style.color = blend(a.fromText, a.toText, x);
            nextFrame(step);
        };
        nextFrame(step);
        return true;
    }

    // A style element of ours (made on first use) with the given rules.
    function ourStyle(name, css) {
        var el = ourStyles[name];
        if (!el || !el.isConnected) {
            el = document.createElement('style');
            ourStyles[name] = el;
            (document.head || root).appendChild(el);
        }
        el.textContent = css;
    }

    // --- commands of the view

    var commands = {
        state: function () {
            lastState = currentState();
            return lastState;
        },
        scroll: function (a) {
            whenShown(function () {
                easeTo(function () {
                    return a.y;
                }, a.duration, a.token);
            });
            return true;
        },
        // A bookmark: the fraction of the page's height, measured when the move runs.
        scrollFraction: function (a) {
            whenShown(function () {
                easeTo(function () {
                    return Math.round(a.fraction * scroller().scrollHeight);
                }, 0, 0);
            });
            return true;
        },
        scrollToElement: function (a) {
            var el = document.getElementById(a.id);
            if (!el) {
                send('notify', 'easeDone', a.token);
                return false;
            }
            var go = function () {
                easeTo(function () {
                    return alignedTarget(el, a.align);
                }, a.duration, a.token);
            };
            // After a zoom change the page is laid out anew once the new pixel ratio reaches it.
            var frames = 0;
            var count = -1;
            var waitForRatio = function () {
                // Another move since the first wait replaces this one.
                if (count < 0)
                    count = moveCount;
                else if (count !== moveCount)
                    return;
                if (Math.abs(window.devicePixelRatio - a.dpr) < 0.001 || ++frames > 30)
                    go();
                else
                    nextFrame(waitForRatio);
            };
            whenShown(typeof a.dpr === 'number' ? waitForRatio : go);
            return true;
        },
        stopEase: function () {
            stopEase();
            return true;
        },
        elementTop: function (a) {
            var el = document.getElementById(a.id);
            return el ? elementTop(el) : -1;
        },
        anchorTop: function (a) {
            var list = document.getElementsByName(a.name);
            return list.length ? elementTop(list[0]) : -1;
        },
        elementRect: function (a) {
            var el = a.id ? elementByKey(a.id) : document.getElementsByClassName(a.cls)[0];
            if (!el)
                return null;
            var r = el.getBoundingClientRect();
            return {x: r.left, y: r.top, w: r.width, h: r.height};
        },
        exists: function (a) {
            return !!document.getElementById(a.id);
        },
        setInnerHTML: function (a) {
            var el = document.getElementById(a.id);
            if (!el)
                return false;
            el.innerHTML = a.html;
            schedulePush();
            return true;
        },
        verseStyle: function (a) {
            var el = elementByKey(a.id);
            if (!el)
                return false;
            if (a.mode === 0) {
                el.style.removeProperty('background-color');
                el.style.removeProperty('color');
            } else {
                el.style.backgroundColor = a.back;
                if (a.text)
                    el.style.color = a.text;
            }
            return true;
        },
        fade: startFade,
        // The background of an element (a = {id, color}); "transparent" gives it back.
        background: function (a) {
            var el = elementByKey(a.id);
            if (el)
                el.style.backgroundColor = a.color;
            return !!el;
        },
        stopFade: function () {
            stopFade();
            return true;
        },
        styleSheet: function (a) {
            ourStyle(a.id, a.css);
            return true;
        },
        // The page becomes another page of the same head: a = {generation, html}, the new body's markup. The
        // page then reports ready under the new generation as a freshly read page does.
        newBody: function (a) {
            return replaceBody(a.generation, a.html);
        },
        firstWord: function (a) {
            if (a.index <= 1) {
                whenShown(function () {
                    scrollToY(0);
                });
                return true;
            }
            var range = wordRange(a.index - 1);
            if (!range)
                return false;
            whenShown(function () {
                scrollToY(range.getBoundingClientRect().top + window.scrollY);
            });
            return true;
        }
    };

    function onCommand(gen, id, name, args) {
        if (gen !== generation)
            return;
        var handler = commands[name];
        var result = null;
        try {
            result = handler ? handler(args || {}) : null;
        } catch (e) {
            result = null;
        }
        if (id > 0)
            send('reply', id, result === undefined ? null : result);
    }

    // --- input: every link is the view's to follow; nothing of the page acts by itself

    window.addEventListener('mousedown', function (e) {
        var a = e.button === 0 ? linkOf(e.target) : null;
        downHref = a ? a.getAttribute('href') : '';
        // A press takes the link's hint away: the next move over the link shows it again.
        hoverHref = null;
    }, true);

    window.addEventListener('click', function (e) {
        var a = linkOf(e.target);
        var href = a ? a.getAttribute('href') : '';
        var selected = LX.selectionExists ? LX.selectionExists() : !window.getSelection().isCollapsed;
        if (!a && downHref && !selected)
            href = downHref;
        downHref = '';
        if (a || href) {
            e.preventDefault();
            e.stopImmediatePropagation();
        }
        if (href)
            send('link', describe(a, href), e.button, modifiers(e), e.isTrusted);
    }, true);

    // Middle clicks would open windows, form submissions and drops would navigate.
    window.addEventListener('auxclick', function (e) {
        if (linkOf(e.target))
            e.preventDefault();
    }, true);
    window.addEventListener('submit', function (e) {
        e.preventDefault();
        e.stopImmediatePropagation();
    }, true);

    // The mouse's back and forward buttons step the owner's history.
    window.addEventListener('mouseup', function (e) {
        if (e.button === 3 || e.button === 4) {
            e.preventDefault();
            send('notify', e.button === 3 ? 'back' : 'forward', 0);
        }
    }, true);

    window.addEventListener('wheel', function (e) {
        if (e.ctrlKey) {
            e.preventDefault();
            send('notify', 'wheelZoom', e.deltaY < 0 ? 1 : (e.deltaY > 0 ? -1 : 0));
        }
    }, {capture: true, passive: false});

    document.addEventListener('mouseover', function (e) {
        var a = linkOf(e.target);
        var href = a ? (a.getAttribute('href') || '') : '';
        if (href !== hoverHref) {
            hoverHref = href;
            send('hover', href);
        }
    }, true);

    document.addEventListener('mousemove', function (e) {
        if (hoverHref === null) {
            var link = linkOf(e.target);
            hoverHref = link ? (link.getAttribute('href') || '') : '';
            send('hover', hoverHref);
        }
        var v = verseOfElement(e.target);
        var span = false;
        for (var el = e.target; el && el.nodeType === 1; el = el.parentElement) {
            if (el.id && el.id.indexOf('lx_vw_') === 0) {
                span = true;
                break;
            }
        }
        if (v !== hoverVerse || span !== hoverWordSpan) {
            hoverVerse = v;
            hoverWordSpan = span;
            schedulePush();
        }
    }, true);

    root.addEventListener('mouseleave', function () {
        if (hoverHref) {
            hoverHref = '';
            send('hover', '');
        }
        if (hoverVerse !== -1 || hoverWordSpan) {
            hoverVerse = -1;
            hoverWordSpan = false;
            schedulePush();
        }
    });

    window.addEventListener('scroll', function () {
        schedulePush();
        scheduleWordCount();
    }, {passive: true});
    window.addEventListener('resize', function () {
        schedulePush();
        scheduleWordCount();
    });
    // A page shown after it was hidden is measured again at its new size.
    document.addEventListener('visibilitychange', function () {
        if (pageShown())
            runWaitingMove();
        schedulePush();
        scheduleWordCount();
    });
    // The page's height changes without a scroll or resize when blocks are laid out once seen, or images and fonts
    // arrive.
    if (typeof ResizeObserver !== 'undefined') {
        var sizeWatch = new ResizeObserver(schedulePush);
        sizeWatch.observe(root);
        if (document.body)
            sizeWatch.observe(document.body);
    }
    window.addEventListener('focus', schedulePush);
    window.addEventListener('blur', schedulePush);

    // --- what the later scripts use

    LX.commands = commands;
    LX.send = send;
    LX.nextFrame = nextFrame;
    LX.ourStyle = ourStyle;
    LX.numberAfter = numberAfter;
    LX.verseOfElement = verseOfElement;
    LX.linkOf = linkOf;
    LX.schedulePush = schedulePush;
    // Scrolls to y at once, ending any glide.
    LX.jumpTo = function (y) {
        stopEase();
        scrollToY(y);
        correctAfter(function () {
            return y;
        }, 4);
    };

    // --- start: join the view, show the page once loaded, and report it ready once it is laid out whole

    // fn runs once the page's images and style sheets are in, so that the page is measured at its final layout.
    function whenLoaded(fn) {
        if (document.readyState === 'complete')
            fn();
        else
            window.addEventListener('load', fn, {once: true});
    }

    // Frames drawn since the document was read, counted until the page reports ready. A block laid out only once seen
    // (content-visibility:auto) keeps its stand-in size until a whole frame has found it seen: the page is measured
    // once that frame is drawn: in the task after it, which sees what the next frame would. When a frame drawn while
    // the page was read already had all of the body, the next frame measures it.
    var framesSinceRead = 0;
    var countingFrames = true;
    var framesNeeded = 2;
    // One count per frame: the count of the page before, still waiting for its frame when the body is replaced, ends
    // there.
    var frameCount = 0;

    function countFrames() {
        var count = ++frameCount;
        var countFrame = function () {
            if (count !== frameCount)
                return;
            framesSinceRead++;
            if (countingFrames)
                nextFrame(countFrame);
        };
        nextFrame(countFrame);
    }

    // Whether every block laid out only once seen (content-visibility) that stands in the view shows its content: a
    // point inside such a block that still keeps its stand-in size finds the block itself, not what it holds.
    function seenBlocksLaidOut() {
        var blocks = document.querySelectorAll('[style*="content-visibility"]');
        var w = scroller().clientWidth;
        var h = scroller().clientHeight;
        for (var i = 0; i < blocks.length; i++) {
            var r = blocks[i].getBoundingClientRect();
            if (r.bottom <= 0 || r.top >= h || r.width <= 0 || !blocks[i].firstElementChild)
                continue;
            var x = Math.min(Math.max(r.left + r.width / 2, 0), w - 1);
            var y = Math.min(Math.max(r.top + 1, 0), h - 1);
            if (document.elementFromPoint(x, y) === blocks[i])
                return false;
        }
        return true;
    }

    // Frames waited beyond the frames needed for blocks still standing in with their stand-in size.
    var extraFrames = 0;

    // Measures the page and reports it ready, unless a block in the view still shows its stand-in size.
    function measureReady() {
        if (extraFrames < 10 && pageShown() && !seenBlocksLaidOut()) {
            extraFrames++;
            reportReady();
            return;
        }
        countingFrames = false;
        lastState = currentState();
        send('ready', lastState);
        scheduleWordCount();
    }

    function reportReady() {
        nextFrame(function () {
            if (framesSinceRead >= framesNeeded)
                measureReady();
            else if (framesSinceRead + 1 === framesNeeded)
                nextTask(measureReady);
            else
                reportReady();
        });
    }

    // Shows the hidden page at once. The page's own transitions are held off meanwhile: an element whose style
    // transitions every property would take the visibility it inherits over a transition's time, and until the frame
    // that starts that transition it stays hidden and lets clicks through to what lies below it.
    function reveal() {
        var hold = document.createElement('style');
        hold.textContent = '*,*::before,*::after{transition:none!important}';
        (document.head || root).appendChild(hold);
        root.style.setProperty('visibility', 'visible', 'important');
        // Reading a size brings every element's style up to date while the transitions are held off.
        void root.offsetHeight;
        hold.remove();
    }

    // The channel was opened when the document was created (lectrix-connect.js); the greeting has most often been
    // answered by the time the page is loaded, so the page is shown at once and reports ready once it is measured.
    function start() {
        if (!window.lxConnection)
            return;
        if (window.lxConnection.bodyFramedWhole())
            framesNeeded = 1;
        rememberBodyAttributes();
        countFrames();
        window.lxConnection.join(function (b, gen) {
            bridge = b;
            generation = gen;
            bridge.command.connect(onCommand);
            whenLoaded(function () {
                reveal();
                reportReady();
            });
        });
    }

    // --- another body in the same document: everything a fresh document would not have goes, the new body comes in
    // with the scroll position at the start, and the ready report follows as after a load

    var bodyAttributes = [];
    var bodyResets = [];

    // fn runs whenever the body is replaced, before the new one comes in: the scripts after this one drop the state
    // they keep of the page there.
    LX.onNewBody = function (fn) {
        bodyResets.push(fn);
    };

    function rememberBodyAttributes() {
        bodyAttributes = [];
        var attrs = document.body ? document.body.attributes : [];
        for (var i = 0; i < attrs.length; i++)
            bodyAttributes.push([attrs[i].name, attrs[i].value]);
    }

    function restoreBodyAttributes(body) {
        while (body.attributes.length)
            body.removeAttribute(body.attributes[0].name);
        for (var i = 0; i < bodyAttributes.length; i++)
            body.setAttribute(bodyAttributes[i][0], bodyAttributes[i][1]);
    }

    // fn runs once every image of the body is in (loaded or failed), as the load event of a document would wait.
    function whenImagesIn(fn) {
        var waiting = 0;
        var done = function () {
            if (--waiting === 0)
                fn();
        };
        var images = document.images;
        waiting = 1;
        for (var i = 0; i < images.length; i++) {
            if (images[i].complete)
                continue;
            waiting++;
            images[i].addEventListener('load', done, {once: true});
            images[i].addEventListener('error', done, {once: true});
        }
        done();
    }

    // Lays out the blocks laid out only once seen that the new body will show in the view, while the page waits for
    // its first frame: that frame then merely finds them seen. A block's stand-in size gives way to its content's.
    function layOutBlocksInView() {
        var blocks = document.querySelectorAll('[style*="content-visibility"]');
        var h = scroller().clientHeight;
        var shift = 0;
        for (var i = 0; i < blocks.length; i++) {
            var r = blocks[i].getBoundingClientRect();
            if (r.top + shift >= h)
                return;
            var content = blocks[i].firstElementChild;
            if (!content || r.width <= 0 || r.bottom + shift <= 0)
                continue;
            shift += content.getBoundingClientRect().height - r.height;
        }
    }

    function replaceBody(gen, html) {
        var body = document.body;
        generation = gen;
        try {
            if (!body || typeof html !== 'string')
                throw new Error('no body');
            stopEase();
            stopFade();
            if (wordTimer)
                clearTimeout(wordTimer);
            wordTimer = 0;
            for (var i = 0; i < bodyResets.length; i++)
                bodyResets[i]();
            for (var name in ourStyles) {
                var el = ourStyles[name];
                if (el && el.parentNode)
                    el.parentNode.removeChild(el);
            }
            ourStyles = {};
            window.getSelection().removeAllRanges();
            restoreBodyAttributes(body);
            body.innerHTML = html;
            window.scrollTo(0, 0);
            if (pageShown())
                layOutBlocksInView();
        } catch (e) {
            send('notify', 'newBodyFailed', 0);
            return false;
        }
        lastState = null;
        hoverHref = null;
        hoverVerse = -1;
        hoverWordSpan = false;
        downHref = '';
        firstWord = 0;
        framesSinceRead = 0;
        framesNeeded = 2;
        extraFrames = 0;
        countingFrames = true;
        countFrames();
        whenImagesIn(reportReady);
        return true;
    }

    // Commands come only after the ready report, a frame later: the scripts after this one, run in the same task,
    // have added theirs by then.
    start();
})();
