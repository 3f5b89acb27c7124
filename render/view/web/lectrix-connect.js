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

    window.lxConnection = {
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
})();
