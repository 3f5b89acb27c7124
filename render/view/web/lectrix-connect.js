// Runs as soon as a page's document exists, before its HTML is read: opens the web channel and greets the view, so
// that the channel's handshake and the greeting travel while the page is still parsed and laid out rather than after.
// The view's own script, run once the document is read, joins through window.lxConnection.join.
(function () {
    'use strict';
    if (window.lxConnection)
        return;

    var bridge = null;
    var generation = -1;
    var started = false;
    var waiting = [];

    function greeted(b, gen) {
        if (typeof gen !== 'number' || gen < 0)
            return;
        bridge = b;
        generation = gen;
        var callbacks = waiting;
        waiting = [];
        for (var i = 0; i < callbacks.length; i++)
            callbacks[i](bridge, generation);
    }

    // Opens the channel once; without the channel's transport (not yet there) a later call tries again.
    function open() {
        if (started || typeof QWebChannel === 'undefined' || typeof qt === 'undefined' || !qt.webChannelTransport)
            return;
        started = true;
        new QWebChannel(qt.webChannelTransport, function (channel) {
            var b = channel.objects.lxbridge;
            if (!b)
                return;
            b.hello(location.href, function (gen) {
                greeted(b, gen);
            });
        });
    }

    // The number of elements the body held when the last frame was drawn while the document was read (-1 before any
    // frame that had a body). A frame decides which blocks laid out only once seen (content-visibility:auto) are seen:
    // a block already there at a frame has left its stand-in size by the next one.
    var framedChildren = -1;
    var watchingFrames = true;

    function watchFrame() {
        if (!watchingFrames)
            return;
        if (document.body)
            framedChildren = document.body.childElementCount;
        requestAnimationFrame(watchFrame);
    }

    window.lxConnection = {
        // Whether every element of the read document's body was there when a frame was drawn. Ends the watch.
        bodyFramedWhole: function () {
            watchingFrames = false;
            return !!document.body && framedChildren === document.body.childElementCount;
        },
        // fn(bridge, generation) runs once the view has accepted this page: at once when it already has.
        join: function (fn) {
            if (bridge) {
                fn(bridge, generation);
                return;
            }
            waiting.push(fn);
            open();
        }
    };
    open();
    requestAnimationFrame(watchFrame);
})();
